/*
 * Thin wrappers over signal, read, write and poll calls that let one event loop wait on signals,
 * wake-ups and timeouts alike.
 */
#include "host/descriptors.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>

namespace veltra {

Fd::~Fd() {
  if (fd >= 0) close(fd);
}

void ignoreHarmlessSignals() {
  for (const int s : {SIGPIPE, SIGUSR1}) signal(s, SIG_IGN);
}

int terminationSignals() {
  ignoreHarmlessSignals();
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kEndingSignals) sigaddset(&set, s);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  // Non-blocking, so the last read in drainDescriptor fails once the queue is empty instead of
  // hanging.
  return signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

void drainDescriptor(int fd) {
  char buffer[256];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
}

void wakeEventDescriptor(int fd) {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
}

bool readableWithin(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  // A hang-up or error reported without POLLIN counts as not readable.
  return poll(&p, 1, ms) > 0 && (p.revents & POLLIN) != 0;
}

int pollFor(pollfd* fds, size_t count, int64_t waitUs) {
  // 2,500,000 µs becomes 2 s and 500,000,000 ns; a negative wait passes null instead.
  const timespec wait{static_cast<time_t>(waitUs / 1'000'000), static_cast<long>(waitUs % 1'000'000 * 1000)};
  return ppoll(fds, count, waitUs < 0 ? nullptr : &wait, nullptr);
}

}  // namespace veltra
