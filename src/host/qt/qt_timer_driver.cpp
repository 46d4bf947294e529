/*
 * Keeps one QTimer per logic timer, keyed by its address: made on the first change, then restarted
 * or stopped with it.
 */
#include "host/qt/qt_timer_driver.h"

#include <algorithm>
#include <chrono>

namespace veltra {

void QtTimerDriver::timerChanged(Timer& timer) {
  auto& q = timers_[&timer];
  if (!q) {
    q = std::make_unique<QTimer>();
    q->setTimerType(Qt::PreciseTimer);
    QObject::connect(q.get(), &QTimer::timeout, [t = &timer] { t->fire(); });
  }
  if (timer.enabled())
    q->start(std::max(1, timer.interval()));  // start() restarts the period
  else
    q->stop();
}

// Erasing deletes the QTimer and with it the connection whose lambda holds this address.
void QtTimerDriver::timerDestroyed(Timer& timer) { timers_.erase(&timer); }

int64_t QtTimerDriver::nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace veltra
