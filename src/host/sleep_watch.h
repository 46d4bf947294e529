#pragma once
#include <cstdint>

namespace veltra {

// Whether the display is powered down (DPMS). Asked about once a second.
class PowerSource {
 public:
  virtual ~PowerSource() = default;
  virtual bool displayOff() = 0;
};

// Decides when the saver sleeps: while every one of its windows is fully covered, or while
// the display is powered down. The power source is asked at most once per poll period; the
// loop wakes for that poll (nextPollUs) and for nothing else while asleep.
class SleepWatch {
 public:
  static constexpr int64_t kPowerPollUs = 1'000'000;
  explicit SleepWatch(PowerSource* power = nullptr) : power_(power) {}
  void setPowerSource(PowerSource* power) { power_ = power; }

  // Whether the saver sleeps now.
  bool update(int64_t nowUs, bool allCovered) {
    if (power_ && nowUs >= nextPollUs_) {
      displayOff_ = power_->displayOff();
      nextPollUs_ = nowUs + kPowerPollUs;
    }
    return allCovered || displayOff_;
  }
  // When the power source wants asking again; -1 without one.
  int64_t nextPollUs() const { return power_ ? nextPollUs_ : -1; }

 private:
  PowerSource* power_;
  int64_t nextPollUs_ = 0;
  bool displayOff_ = false;
};

}  // namespace veltra
