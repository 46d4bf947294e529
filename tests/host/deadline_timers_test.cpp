// The loop's timers on absolute deadlines, on fake time: no drift however late the loop
// wakes, lost ticks skipped instead of bursting, restarts, order, pausing.
#include "host/deadline_timers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltra {
namespace {

struct FakeTime {
  int64_t us = 1'000'000;
  DeadlineTimers timers{[this] { return us; }, [] { return int64_t{0}; }};
  // Wakes the way a loop does: at the next deadline plus `lateUs`, then runs what is due.
  int wakeLate(int64_t lateUs) {
    const int64_t next = timers.nextDeadlineUs();
    if (next < 0) return 0;
    us = std::max(us, next + lateUs);
    return timers.runDue();
  }
};

TEST(DeadlineTimers, LateWakeUpsDoNotShiftLaterTicks) {
  FakeTime t;
  std::vector<int64_t> ticks;
  Timer frame(t.timers, 50, [&] { ticks.push_back(t.us); });
  frame.setEnabled(true);
  const int64_t start = t.us;
  // Every wake-up 7 ms late, the handler itself taking 3 ms: deadlines stay 50 ms apart.
  for (int i = 0; i < 20; ++i) {
    const int64_t next = t.timers.nextDeadlineUs();
    EXPECT_EQ(next, start + (i + 1) * 50'000) << i;
    t.wakeLate(7'000);
    t.us += 3'000;
  }
  ASSERT_EQ(ticks.size(), 20u);
  EXPECT_EQ(ticks.back(), start + 20 * 50'000 + 7'000);
}

TEST(DeadlineTimers, ALongStallSkipsTheLostTicksAndKeepsThePhase) {
  FakeTime t;
  int ticks = 0;
  Timer frame(t.timers, 50, [&] { ++ticks; });
  frame.setEnabled(true);
  const int64_t start = t.us;
  t.us = start + 50'000 + 180'000;  // three and a bit periods late
  EXPECT_EQ(t.timers.runDue(), 1);  // one tick, not four
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(t.timers.nextDeadlineUs(), start + 250'000);  // back on the 50 ms grid
}

TEST(DeadlineTimers, RestartsOrderAndHandlersThatChangeTimers) {
  FakeTime t;
  std::vector<std::string> log;
  Timer* bPtr = nullptr;
  Timer a(t.timers, 10, [&] {
    log.push_back("a");
    bPtr->setEnabled(false);  // a handler stops another timer due at the same time
  });
  Timer b(t.timers, 10, [&] { log.push_back("b"); });
  Timer one(t.timers, 1, [&] {
    log.push_back("1");
    one.setEnabled(false);  // a one-shot, as the phase timer is
  });
  bPtr = &b;
  a.setEnabled(true);
  b.setEnabled(true);
  one.setEnabled(true);
  t.us += 10'000;
  t.timers.runDue();
  EXPECT_EQ(log, (std::vector<std::string>{"1", "a"}));
  // Setting the interval restarts the period from now.
  log.clear();
  t.us += 4'000;
  a.setInterval(10);
  EXPECT_EQ(t.timers.nextDeadlineUs(), t.us + 10'000);
  EXPECT_EQ(t.wakeLate(0), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST(DeadlineTimers, PausedNothingTicksAndResumingStartsAWholePeriodLater) {
  FakeTime t;
  int ticks = 0;
  Timer frame(t.timers, 50, [&] { ++ticks; });
  frame.setEnabled(true);
  t.timers.setPaused(true);
  EXPECT_EQ(t.timers.nextDeadlineUs(), -1);  // the loop may sleep without a deadline
  t.us += 10'000'000;
  EXPECT_EQ(t.timers.runDue(), 0);
  t.timers.setPaused(false);
  EXPECT_EQ(t.timers.nextDeadlineUs(), t.us + 50'000);
  EXPECT_EQ(t.wakeLate(0), 1);
  EXPECT_EQ(ticks, 1);
}

TEST(DeadlineTimers, WaitTakesTheEarlierWakeAndIsBounded) {
  FakeTime t;
  EXPECT_EQ(t.timers.waitUs(), -1);  // nothing to wait for
  EXPECT_EQ(t.timers.waitUs(t.us + 2'500), 2'500);
  Timer frame(t.timers, 50, [] {});
  frame.setEnabled(true);
  t.us += 49'001;  // to the microsecond: a wait rounded to milliseconds starts the frame late
  EXPECT_EQ(t.timers.waitUs(), 999);
  EXPECT_EQ(t.timers.waitUs(t.us + 100'000), 999);
  EXPECT_EQ(t.timers.waitUs(t.us + 10), 10);
  EXPECT_EQ(t.timers.waitUs(t.us - 5), 0);  // overdue
  t.us += 10'000'000;
  EXPECT_EQ(t.timers.waitUs(), 0);
  t.timers.setPaused(true);
  EXPECT_EQ(t.timers.waitUs(t.us + 3'600'000'000), 60'000'000);  // a long wait is cut into minutes
}

}  // namespace
}  // namespace veltra
