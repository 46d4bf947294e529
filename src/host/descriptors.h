#pragma once
#include <poll.h>
#include <signal.h>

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

// The signals whose default action ends a program and that a saver may be sent to end it:
// a daemon or a locker stopping it, ^C, a hang-up, ^\ (SIGQUIT), and two that nobody sends
// it for another reason. Each ends the saver the one clean way, rewriting the settings file.
inline constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR2, SIGALRM};

// Signals that must not end the saver at all: SIGPIPE (a locker or a daemon gone with the
// pipe of our standard output: the write fails instead) and SIGUSR1 (xsecurelock's "reset"
// when its password prompt closes: every copy simply goes on drawing).
void ignoreHarmlessSignals();

// kEndingSignals as a readable descriptor, served by a loop like any other. Blocked before
// any thread starts (the music player's inherit the mask), so none of them ends the process
// on its own. Ignores the harmless ones too.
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
