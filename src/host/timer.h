#pragma once
#include <cstdint>
#include <functional>

namespace veltra {

class Timer;

// What drives timers: the Qt event loop in the program, the virtual clock in tests.
class TimerDriver {
 public:
  virtual ~TimerDriver() = default;
  // The timer's interval or enabled flag changed: (re)start its period now, or stop it.
  virtual void timerChanged(Timer& timer) = 0;
  virtual void timerDestroyed(Timer& timer) = 0;
  // Milliseconds since some fixed start.
  virtual int64_t nowMs() = 0;
};

// A window timer: an interval in milliseconds and an enabled flag. Setting either restarts
// its period. Its handler runs on the UI thread.
class Timer {
 public:
  Timer(TimerDriver& driver, int intervalMs, std::function<void()> onTimer)
      : driver_(driver), interval_(intervalMs), onTimer_(std::move(onTimer)) {}
  ~Timer() { driver_.timerDestroyed(*this); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int interval() const { return interval_; }
  bool enabled() const { return enabled_; }
  void setInterval(int ms) {
    interval_ = ms;
    driver_.timerChanged(*this);
  }
  void setEnabled(bool on) {
    enabled_ = on;
    driver_.timerChanged(*this);
  }
  void fire() { onTimer_(); }

 private:
  TimerDriver& driver_;
  int interval_;
  bool enabled_ = false;
  std::function<void()> onTimer_;
};

}  // namespace veltra
