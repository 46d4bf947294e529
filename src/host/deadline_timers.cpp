#include "host/deadline_timers.h"

#include <algorithm>
#include <chrono>

namespace veltra {

namespace {
int64_t steadyUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
int64_t wallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

DeadlineTimers::DeadlineTimers() : DeadlineTimers(steadyUs, wallMs) {}

DeadlineTimers::DeadlineTimers(Clock monotonicUs, WallClock wall)
    : clock_(std::move(monotonicUs)), wallMs_(std::move(wall)) {}

// An interval below 1 ms ticks at most once per millisecond.
int64_t DeadlineTimers::periodUs(const Timer& timer) { return int64_t{std::max(1, timer.interval())} * 1000; }

DeadlineTimers::Entry* DeadlineTimers::find(Timer& timer) {
  for (auto& e : entries_)
    if (e.timer == &timer) return &e;
  return nullptr;
}

void DeadlineTimers::timerChanged(Timer& timer) {
  Entry* e = find(timer);
  if (!timer.enabled()) {
    if (e) entries_.erase(entries_.begin() + (e - entries_.data()));
    return;
  }
  // Setting the interval or the enabled flag restarts the period from now.
  const int64_t due = clock_() + periodUs(timer);
  if (e) {
    e->dueUs = due;
    e->order = order_++;
  } else {
    entries_.push_back({&timer, due, order_++, 0});
  }
}

void DeadlineTimers::timerDestroyed(Timer& timer) {
  if (Entry* e = find(timer)) entries_.erase(entries_.begin() + (e - entries_.data()));
}

int64_t DeadlineTimers::nextDeadlineUs() const {
  if (paused_ || entries_.empty()) return -1;
  int64_t next = entries_.front().dueUs;
  for (const Entry& e : entries_) next = std::min(next, e.dueUs);
  return next;
}

int64_t DeadlineTimers::waitUs(int64_t alsoAtUs) const {
  int64_t wake = nextDeadlineUs();
  if (alsoAtUs >= 0 && (wake < 0 || wake > alsoAtUs)) wake = alsoAtUs;
  if (wake < 0) return -1;
  return std::clamp<int64_t>(wake - nowUs(), 0, 60'000'000);
}

int DeadlineTimers::runDue(const std::function<void()>& beforeTick) {
  if (paused_) return 0;
  const uint64_t round = ++round_;
  int ticks = 0;
  for (;;) {
    // Handlers start, stop and destroy timers: look again after every tick.
    const int64_t now = clock_();
    Entry* next = nullptr;
    for (Entry& e : entries_) {
      if (e.dueUs > now || e.round == round) continue;
      if (!next || e.dueUs < next->dueUs || (e.dueUs == next->dueUs && e.order < next->order)) next = &e;
    }
    if (!next) return ticks;
    const int64_t period = periodUs(*next->timer);
    // The next tick keeps the phase of this one; ticks already lost are skipped.
    int64_t due = next->dueUs + period;
    if (due <= now) due += (now - due) / period * period + period;
    next->dueUs = due;
    next->round = round;
    Timer* timer = next->timer;
    ++ticks;
    if (beforeTick) beforeTick();
    if (paused_) return ticks;
    if (!find(*timer)) continue;  // the hook stopped it
    timer->fire();
    if (paused_) return ticks;
  }
}

void DeadlineTimers::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  const int64_t now = clock_();
  if (paused) return;
  // Each timer resumes a whole period after waking, not with the ticks it slept through.
  for (Entry& e : entries_) e.dueUs = now + periodUs(*e.timer);
}

}  // namespace veltra
