// Termination signals turn into one close on the UI thread.
#include "host/qt/termination_signals.h"

#include <gtest/gtest.h>

#include <QTest>
#include <csignal>

namespace veltra {
namespace {

void (*currentHandler(int signal))(int) {
  struct sigaction now = {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

TEST(TerminationSignals, EachSignalClosesOnceOnTheEventLoop) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    int closes = 0;
    {
      TerminationSignals watch([&] { ++closes; });
      std::raise(signal);
      EXPECT_EQ(closes, 0) << "ran inside the signal handler";
      EXPECT_TRUE(QTest::qWaitFor([&] { return closes > 0; }, 2000)) << signal;
      std::raise(SIGTERM);
      std::raise(signal);
      QTest::qWait(50);
      EXPECT_EQ(closes, 1) << signal;
    }
    // Afterwards the signal has its default action again.
    EXPECT_EQ(currentHandler(signal), SIG_DFL) << signal;
  }
}

}  // namespace
}  // namespace veltra
