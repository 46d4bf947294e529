#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "host/timer.h"

namespace veltra {

// Virtual time for tests: fastForwardBy(ms) fires every due tick in time order, so minutes
// of a show run in milliseconds. A 1 ms timer ticks exactly once per virtual millisecond.
class VirtualClock : public TimerDriver {
 public:
  void timerChanged(Timer& timer) override;
  void timerDestroyed(Timer& timer) override;
  int64_t nowMs() override { return now_; }
  // Advances virtual time; due timers fire afterwards (once each, late), as after a real block.
  void sleep(int ms);

  // Runs every tick due up to now + ms, in time order (ties: the earlier scheduled first).
  void fastForwardBy(int64_t ms);
  // Runs ticks until `done` holds or `limitMs` of virtual time have passed; true if done.
  bool runUntil(const std::function<bool()>& done, int64_t limitMs);
  // Total of all sleeps so far.
  int64_t sleptMs() const { return slept_; }

 private:
  struct Entry {
    Timer* timer;
    int64_t due;
    uint64_t order;
  };
  bool fireNext(int64_t limit);
  Entry* find(Timer& timer);

  int64_t now_ = 0;
  int64_t slept_ = 0;
  uint64_t order_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace veltra
