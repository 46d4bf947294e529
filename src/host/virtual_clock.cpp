/*
 * Holds an entry for each enabled timer; fireNext moves the clock to the earliest one and fires
 * it, and fastForwardBy and runUntil repeat that up to a target time. sleep only moves the clock,
 * leaving overdue ticks to the next run.
 */
#include "host/virtual_clock.h"

#include <algorithm>

namespace veltra {

VirtualClock::Entry* VirtualClock::find(Timer& timer) {
  for (auto& e : entries_)
    if (e.timer == &timer) return &e;
  return nullptr;
}

void VirtualClock::timerChanged(Timer& timer) {
  Entry* e = find(timer);
  if (!timer.enabled()) {
    if (e) entries_.erase(entries_.begin() + (e - entries_.data()));
    return;
  }
  // An interval below 1 ms still ticks at most once per millisecond.
  int64_t due = now_ + std::max(1, timer.interval());
  if (e) {
    e->due = due;
    e->order = order_++;
  } else {
    entries_.push_back({&timer, due, order_++});
  }
}

void VirtualClock::timerDestroyed(Timer& timer) {
  if (Entry* e = find(timer)) entries_.erase(entries_.begin() + (e - entries_.data()));
}

void VirtualClock::sleep(int ms) {
  if (ms <= 0) return;
  now_ += ms;
  slept_ += ms;
}

bool VirtualClock::fireNext(int64_t limit) {
  auto next = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  if (next == entries_.end() || next->due > limit) return false;
  Timer* timer = next->timer;
  // Time does not go back after a sleep: due at 10 with now_ at 50 and an interval of 20, the tick
  // fires at 50 and the next is due at 70.
  now_ = std::max(now_, next->due);
  // The next period starts from this tick; the handler may restart or stop it.
  next->due = now_ + std::max(1, timer->interval());
  next->order = order_++;
  // Fired last, because the handler may change entries_ and invalidate next.
  timer->fire();
  return true;
}

void VirtualClock::fastForwardBy(int64_t ms) {
  const int64_t target = now_ + ms;
  while (fireNext(target)) {
  }
  now_ = std::max(now_, target);
}

bool VirtualClock::runUntil(const std::function<bool()>& done, int64_t limitMs) {
  const int64_t target = now_ + limitMs;
  while (!done()) {
    if (!fireNext(target)) {
      // Time still reaches the limit, and done may depend on it, so it is asked again.
      now_ = std::max(now_, target);
      return done();
    }
  }
  return true;
}

}  // namespace veltra
