// The slide show draws straight into the window surface and tells the window which parts
// changed; the screen a window keeps from those reports alone must equal the surface after
// every frame, through every phase of a show and into its second round.
#include <gtest/gtest.h>

#include "show_fixture.h"

namespace veltra::test {
namespace {

struct UpdateCase {
  const char* name;
  ShowSettings settings;
};

TEST(SlideShowUpdates, TheWindowIsToldOfEveryChangeThroughAWholeShow) {
  const Color back = rgb(0, 0, 40);  // not black: the end message's black screen must go again
  const UpdateCase cases[] = {
      {"normal", {.back = back}},
      {"solid", {.solid = true, .back = back}},
      {"proportional, fast, dense",
       {.density = 5, .length = 3, .speed = 3, .font = "MS Sans Serif", .back = back}},
  };
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShowFixture f;
    f.window.screen = {128, 96};
    f.startShow({f.bmp("a.bmp", 40, 30, positionColor), f.bmp("b.bmp", 24, 52, positionColor)}, c.settings);
    f.window.mirror(f.screen());  // the saver window's background: the back colour
    int seen = f.window.invalidations;
    int reveals = 0;
    bool revealing = false;
    std::string fault;
    f.runUntil([&] {
      const bool reveal = f.at(SlideShow::Step::Reveal);
      if (reveal && !revealing) ++reveals;
      revealing = reveal;
      if (f.window.invalidations == seen) return false;
      seen = f.window.invalidations;
      if (!f.window.badRects.empty())
        fault = f.window.badRects;
      else if (!samePixels(f.window.shown, f.screen()))
        fault = "a change was not reported";
      // Both pictures, the end message, and the first slide of the next round.
      return !fault.empty() || reveals == 3;
    });
    EXPECT_EQ(fault, "") << "at " << f.clock.nowMs() << " ms, reveal " << reveals;
  }
}

}  // namespace
}  // namespace veltra::test
