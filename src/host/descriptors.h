#pragma once
#include <poll.h>

#include <cstddef>
#include <cstdint>

namespace veltra {

// A descriptor closed with its owner.
struct Fd {
  int fd;
  explicit Fd(int f) : fd(f) {}
  ~Fd();
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// SIGTERM, SIGINT and SIGHUP (a daemon or a locker stopping the saver, ^C, a hang-up) as a
// readable descriptor, served by a loop like any other. Blocked before any thread starts
// (the music player's inherit the mask), so none of them ends the process on its own.
int terminationSignals();

// Reads whatever the descriptor holds (signals, event counts) so it stops being readable.
void drainDescriptor(int fd);

// poll() for at most waitUs microseconds (-1: for ever), to the microsecond.
int pollFor(pollfd* fds, size_t count, int64_t waitUs);

// Waits at most `ms` milliseconds for the descriptor to be readable, without reading it; a
// descriptor of -1 is never readable (the wait is a plain pause then).
bool readableWithin(int fd, int ms);

// Makes an event descriptor readable (from any thread: the music player's wake-ups).
void wakeEventDescriptor(int fd);

}  // namespace veltra
