// When the saver sleeps: every window covered, or the display powered down (a fake power
// source here; the X server's DPMS in the program), asked once a second and no more.
#include "host/sleep_watch.h"

#include <gtest/gtest.h>

#include "host/deadline_timers.h"

namespace veltra {
namespace {

struct FakePower : PowerSource {
  bool off = false;
  int asked = 0;
  bool displayOff() override {
    ++asked;
    return off;
  }
};

TEST(SleepWatch, CoveredOrPoweredDownSleepsAndThePowerIsAskedOnceASecond) {
  FakePower power;
  SleepWatch watch(&power);
  int64_t now = 0;
  EXPECT_FALSE(watch.update(now, false));
  EXPECT_TRUE(watch.update(now, true));  // covered
  EXPECT_EQ(power.asked, 1);
  power.off = true;
  // Asked again only when the poll is due: the loop wakes for it, for nothing else.
  EXPECT_EQ(watch.nextPollUs(), SleepWatch::kPowerPollUs);
  EXPECT_FALSE(watch.update(now + 500'000, false));
  EXPECT_EQ(power.asked, 1);
  now += SleepWatch::kPowerPollUs;
  EXPECT_TRUE(watch.update(now, false));
  EXPECT_EQ(power.asked, 2);
  power.off = false;
  now += SleepWatch::kPowerPollUs;
  EXPECT_FALSE(watch.update(now, false));
  EXPECT_EQ(SleepWatch().nextPollUs(), -1);  // without a power source nothing wakes the loop
}

// The effect's timers while the display is off: paused, then a whole period after power-on.
TEST(SleepWatch, PoweredDownPausesTheEffectsTimers) {
  FakePower power;
  SleepWatch watch(&power);
  int64_t us = 0;
  DeadlineTimers timers([&] { return us; }, [] { return int64_t{0}; });
  int frames = 0;
  Timer frame(timers, 50, [&] { ++frames; });
  frame.setEnabled(true);
  power.off = true;
  for (int second = 0; second < 5; ++second) {
    timers.setPaused(watch.update(us, false));
    timers.runDue();
    us += SleepWatch::kPowerPollUs;
  }
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(power.asked, 5);
  power.off = false;
  timers.setPaused(watch.update(us, false));
  us += 1'000'000;
  while (timers.runDue() > 0) {
  }
  EXPECT_EQ(frames, 1);  // late, once: lost ticks are not made up
}

}  // namespace
}  // namespace veltra
