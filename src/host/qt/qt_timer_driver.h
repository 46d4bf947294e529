#pragma once
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

#include "host/timer.h"

namespace veltra {

// Drives the logic's timers from the Qt event loop, one precise QTimer each.
class QtTimerDriver : public TimerDriver {
 public:
  void timerChanged(Timer& timer) override;
  void timerDestroyed(Timer& timer) override;
  int64_t nowMs() override;

 private:
  std::map<Timer*, std::unique_ptr<QTimer>> timers_;
};

}  // namespace veltra
