/*
 * Carries a signal to the event loop through a non-blocking pipe: writeWakeUp puts a byte in, the
 * notifier wakes drain, and drain calls onSignal_ the first time only. The handler gets no object
 * pointer, so the write end sits in a global, which must be set before the handlers are installed.
 */
#include "host/qt/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "host/descriptors.h"

namespace veltra {

namespace {

volatile sig_atomic_t gWriteFd = -1;

void writeWakeUp(int signal) {
  // write may change errno under the code the signal interrupted.
  const int savedErrno = errno;
  const char byte = static_cast<char>(signal);
  // A full pipe already holds a wake-up; the byte may be dropped.
  [[maybe_unused]] const ssize_t written = write(gWriteFd, &byte, 1);
  errno = savedErrno;
}

void setHandler(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kEndingSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("Cannot create the signal pipe");
  readFd_ = fds[0];
  gWriteFd = fds[1];
  notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);
  setHandler(writeWakeUp);
  ignoreHarmlessSignals();
}

TerminationSignals::~TerminationSignals() {
  // The handlers go first, so that none writes to a closed descriptor.
  setHandler(SIG_DFL);
  delete notifier_;
  close(readFd_);
  close(gWriteFd);
  gWriteFd = -1;
}

void TerminationSignals::drain() {
  char buffer[64];
  while (read(readFd_, buffer, sizeof buffer) > 0) {
  }
  // Closing once is enough; a second signal while the close runs changes nothing.
  if (handled_) return;
  // Set before the call, so a drain entered again from within onSignal_ returns early.
  handled_ = true;
  onSignal_();
}

}  // namespace veltra
