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
    int seen = f.window.invalidations, wholeSeen = f.window.wholeInvalidations;
    size_t rectsSeen = f.window.rects.size();
    int reveals = 0, partialRevealFrames = 0;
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
      if (revealing && f.window.wholeInvalidations == wholeSeen) {
        int64_t area = 0;
        for (size_t i = rectsSeen; i < f.window.rects.size(); ++i)
          area += int64_t{f.window.rects[i].width} * f.window.rects[i].height;
        const Bitmap& field = *f.show().backBuffer;
        if (area < int64_t{field.width()} * field.height()) ++partialRevealFrames;
      }
      wholeSeen = f.window.wholeInvalidations;
      rectsSeen = f.window.rects.size();
      // Both pictures, the end message, and the first slide of the next round.
      return !fault.empty() || (reveals == 3 && partialRevealFrames > 40);
    });
    EXPECT_EQ(fault, "") << "at " << f.clock.nowMs() << " ms, reveal " << reveals;
    // The reveal reports the cells it drew, not its whole field.
    EXPECT_GT(partialRevealFrames, 40);
  }
}

}  // namespace
}  // namespace veltra::test
