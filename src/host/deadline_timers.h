#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "host/timer.h"

namespace veltra {

// Drives timers from an event loop of the program's own, on absolute deadlines: a timer's
// next tick is due one interval after the tick it is due for, not after the moment its
// handler ran, so a 50 ms timer ticks 20 times a second however late the loop wakes. A loop
// that fell behind by more than one period skips the lost ticks instead of running them in a
// burst. The loop asks for the next deadline, waits until then, and calls runDue.
//
// The clocks are given, so tests run it on fake time.
class DeadlineTimers : public TimerDriver {
 public:
  // Microseconds of a monotonic clock.
  using Clock = std::function<int64_t()>;
  // Milliseconds of the wall clock (nowMs, the seeds' source).
  using WallClock = std::function<int64_t()>;

  DeadlineTimers();  // the real clocks
  DeadlineTimers(Clock monotonicUs, WallClock wallMs);

  void timerChanged(Timer& timer) override;
  void timerDestroyed(Timer& timer) override;
  int64_t nowMs() override { return wallMs_(); }

  // The monotonic time (µs) of the next tick, or -1 when no timer runs.
  int64_t nextDeadlineUs() const;
  // How long (µs, at most a minute) a loop may wait for the next tick, or for `alsoAtUs` when
  // that is earlier (-1: nothing else); -1 waits for ever. Microseconds, because a wait in
  // whole milliseconds rounded up starts every frame up to a millisecond late.
  int64_t waitUs(int64_t alsoAtUs = -1) const;
  // Fires every timer that is due now, earliest first (ties: the earlier started first);
  // each at most once per call. `beforeTick` runs before each handler (the message hook).
  // Returns the number of ticks.
  int runDue(const std::function<void()>& beforeTick = {});

  // Paused, no timer ticks; on resume each timer's next tick comes a whole interval later.
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  int64_t nowUs() const { return clock_(); }

 private:
  struct Entry {
    Timer* timer;
    int64_t dueUs;
    uint64_t order;
    uint64_t round;  // the runDue call that fired it last
  };
  Entry* find(Timer& timer);
  static int64_t periodUs(const Timer& timer);

  Clock clock_;
  WallClock wallMs_;
  std::vector<Entry> entries_;
  uint64_t order_ = 0;
  uint64_t round_ = 0;
  bool paused_ = false;
};

}  // namespace veltra
