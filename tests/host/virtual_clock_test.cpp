/*
 * Drives timers on a clock that the tests advance by hand, and checks the exact millisecond and
 * order of their ticks. Each test declares the clock before its timers, so the timers are
 * destroyed first, and enables them before moving time. Callbacks record into locals held by
 * reference, which the expectations then read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/virtual_clock.h"

namespace veltra {
namespace {

TEST(VirtualClock, FiresDueTicksInTimeOrder) {
  VirtualClock clock;
  std::vector<std::string> log;
  Timer fast(clock, 50, [&] { log.push_back("50@" + std::to_string(clock.nowMs())); });
  Timer slow(clock, 100, [&] { log.push_back("100@" + std::to_string(clock.nowMs())); });
  fast.setEnabled(true);
  slow.setEnabled(true);
  clock.fastForwardBy(200);
  // At 100 and 200 both are due; the one whose period started earlier goes first.
  EXPECT_EQ(log, (std::vector<std::string>{"50@50", "100@100", "50@100", "50@150", "100@200", "50@200"}));
}

TEST(VirtualClock, OneMillisecondTimerTicksEveryMillisecond) {
  VirtualClock clock;
  int ticks = 0;
  Timer t(clock, 1, [&] { ++ticks; });
  t.setEnabled(true);
  clock.fastForwardBy(1000);
  EXPECT_EQ(ticks, 1000);
}

TEST(VirtualClock, SettingIntervalOrEnabledRestartsThePeriod) {
  VirtualClock clock;
  std::vector<int64_t> at;
  Timer t(clock, 100, [&] { at.push_back(clock.nowMs()); });
  t.setEnabled(true);
  clock.fastForwardBy(60);
  t.setEnabled(true);  // restart at 60: next tick at 160
  // Passes the tick at 160 and stops at 200, where the next tick would be due at 260.
  clock.fastForwardBy(140);
  t.setInterval(30);  // restart at 200: next at 230
  clock.fastForwardBy(30);
  EXPECT_EQ(at, (std::vector<int64_t>{160, 230}));
}

TEST(VirtualClock, OneShotThatDisablesItselfTicksOnce) {
  VirtualClock clock;
  int ticks = 0;
  Timer* self = nullptr;
  Timer t(clock, 5000, [&] {
    ++ticks;
    self->setEnabled(false);
  });
  // The callback reads this pointer, so it must be set before the clock first reaches 5000.
  self = &t;
  t.setEnabled(true);
  clock.fastForwardBy(4999);
  EXPECT_EQ(ticks, 0);
  // Ends at 24999; a timer left enabled would have ticked at 5000, 10000, 15000 and 20000.
  clock.fastForwardBy(20000);
  EXPECT_EQ(ticks, 1);
}

TEST(VirtualClock, SleepBlocksTicksThenAnOverdueTimerFiresOnce) {
  VirtualClock clock;
  std::vector<int64_t> at;
  Timer t(clock, 50, [&] { at.push_back(clock.nowMs()); });
  t.setEnabled(true);
  clock.sleep(1000);  // nothing fires while the UI thread sleeps
  EXPECT_TRUE(at.empty());
  clock.fastForwardBy(50);
  // Twenty periods passed asleep but give one tick, at 1000, and the next period counts from
  // there.
  EXPECT_EQ(at, (std::vector<int64_t>{1000, 1050}));
  EXPECT_EQ(clock.sleptMs(), 1000);
}

TEST(VirtualClock, RunUntilStopsWhenDoneOrAtTheLimit) {
  VirtualClock clock;
  int ticks = 0;
  Timer t(clock, 10, [&] { ++ticks; });
  t.setEnabled(true);
  EXPECT_TRUE(clock.runUntil([&] { return ticks == 3; }, 1000));
  EXPECT_EQ(clock.nowMs(), 30);
  // The limit counts from the current time: 30 + 100 = 130, with only 13 ticks by then.
  EXPECT_FALSE(clock.runUntil([&] { return ticks == 1000; }, 100));
  EXPECT_EQ(clock.nowMs(), 130);
}

}  // namespace
}  // namespace veltra
