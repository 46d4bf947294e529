#include <gtest/gtest.h>

#include <map>
#include <string>

#include "show_fixture.h"

namespace veltra::test {
namespace {

const Color kLeft = rgb(200, 100, 50), kRight = rgb(50, 60, 70);
Color halves(int x, int) { return x < 80 ? kLeft : kRight; }

int stageOf(const SlideShow& s) {
  if (s.revealPhase) return 1;
  if (!s.trueColorPhase) return 2;
  return s.hidePhase ? 4 : 3;
}

// One ShowTimer tick; returns how many columns restarted in it.
int tickAndCountRestarts(ShowFixture& f) {
  GlyphField& s = f.field();
  std::vector<int32_t> before(s.headY.begin() + 1, s.headY.begin() + 1 + s.columnCount);
  f.clock.fastForwardBy(SlideShow::kRevealFrameMs);
  int restarts = 0;
  for (int c = 1; c <= s.columnCount; ++c)
    if (s.headY[c] != before[c - 1] + s.fontHeight * f.settings().speed) ++restarts;
  return restarts;
}

// The stages change on the restart that takes the count past L = columnCount x (6 - density):
// solid every L + 1 restarts; normal L + 2 for the first stage (the count stands at 1 after
// each change), L + 1 for the others.
TEST(Reveal, StagesChangeAfterTheSpecifiedNumberOfRestarts) {
  for (const bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "solid" : "normal");
    ShowFixture f;
    f.window.screen = {320, 240};
    f.startShow({f.bmp("p.bmp", 160, 120, halves)}, {.solid = solid, .density = 3});
    f.runToReveal();
    GlyphField& s = f.field();
    ASSERT_EQ(f.settings().intensity, 3);
    const int64_t L = int64_t{s.columnCount} * (6 - 3);
    int64_t total = 0, nextChange = solid ? L + 1 : L + 2;
    int stage = 1;
    while (stage <= 4) {
      const int restarts = tickAndCountRestarts(f);
      ASSERT_LT(restarts, L) << "a tick holds at most one change";
      const int now = f.at(SlideShow::Step::Reveal) ? stageOf(f.show()) : 5;
      if (now != stage) {
        ASSERT_EQ(now, stage + 1);
        ASSERT_LT(total, nextChange);
        ASSERT_GE(total + restarts, nextChange) << "stage " << stage << " ended early";
        // Restarts after the changing one in this tick count toward the next stage.
        const int64_t after = total + restarts - nextChange;
        EXPECT_EQ(f.show().restartCount, solid ? after : after + 1);
        nextChange += L + 1;
        stage = now;
      } else {
        ASSERT_LT(total + restarts, nextChange) << "stage " << stage << " outlasted its restarts";
      }
      total += restarts;
      ASSERT_LT(f.clock.nowMs(), 3'600'000);
    }
    EXPECT_TRUE((f.at(SlideShow::Step::Mosaic) || f.at(SlideShow::Step::MosaicWait)));
    EXPECT_FALSE(f.at(SlideShow::Step::Reveal));
    EXPECT_EQ(f.show().mosaicSize, s.glyphWidth + 1);
  }
}

TEST(Reveal, FirstStageTintsTheGlyphsWithThePicture) {
  for (const bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "solid" : "normal");
    ShowFixture f;
    f.window.screen = {320, 240};
    f.startShow({f.bmp("p.bmp", 160, 120, halves)}, {.solid = solid, .head = rgb(255, 0, 0)});
    f.runToReveal();
    for (int i = 0; i < 60 && f.show().revealPhase; ++i) f.clock.fastForwardBy(50);
    ASSERT_TRUE(f.show().revealPhase);
    // Font (0, 128, 0): the left half's green 100 gives ratio 78 and the tint (0, 99, 0);
    // the right half's green 60 gives (0, 58, 0); outside the picture the plain font colour.
    const Color leftTint = rgb(0, 99, 0), rightTint = rgb(0, 58, 0), plain = rgb(0, 128, 0);
    Bitmap& buffer = *f.show().backBuffer;
    const int gw = f.field().glyphWidth, h = f.field().fontHeight, il = f.show().imageLeft,
              it = f.show().imageTop;
    ASSERT_EQ(buffer.canvas().textHeight(""), h);  // cells are exactly one row high
    // Per region, the brightest green: glyph edges blend toward black, so full coverage shows
    // as the maximum. The region is that of the glyph's cell, which lies on the grid.
    std::map<std::string, int> brightest;
    for (int y = 0; y < buffer.height(); ++y) {
      for (int x = 0; x < buffer.width(); ++x) {
        const Color c = buffer.canvas().pixel(x, y);
        // Only blends of black with a tint, the plain font colour or the red head.
        ASSERT_TRUE(blueOf(c) == 0 && (redOf(c) == 0 || greenOf(c) == 0))
            << std::hex << c << " at " << x << "," << y;
        const int cellX = x - x % gw - il, cellY = y - y % h - it;
        const bool inPicture = cellX >= 0 && cellX < 160 && cellY >= 0 && cellY < 120;
        const std::string region = !inPicture ? "outside" : cellX < 80 ? "left" : "right";
        brightest[region] = std::max(brightest[region], greenOf(c));
      }
    }
    EXPECT_EQ(brightest["left"], greenOf(leftTint));
    EXPECT_EQ(brightest["right"], greenOf(rightTint));
    // Only the solid rain reaches outside the picture, in the plain font colour.
    EXPECT_EQ(brightest["outside"], solid ? greenOf(plain) : 0);
  }
}

TEST(Reveal, TrueColourStageShowsThePicturesOwnColours) {
  ShowFixture f;
  f.window.screen = {320, 240};
  f.startShow({f.bmp("p.bmp", 160, 120, halves)}, {.density = 3});
  f.runToReveal();
  f.runUntil([&] { return f.show().trueColorPhase; });
  for (int i = 0; i < 40 && !f.show().hidePhase; ++i) f.clock.fastForwardBy(50);
  ASSERT_FALSE(f.show().hidePhase);
  Bitmap& buffer = *f.show().backBuffer;
  const int gw = f.field().glyphWidth;
  int left = 0, right = 0;
  for (int y = 0; y < buffer.height(); ++y) {
    for (int x = 0; x < buffer.width(); ++x) {
      const Color c = buffer.canvas().pixel(x, y);
      if (c == kLeft) {
        ++left;
        EXPECT_LT(x - x % gw, 80);
      } else if (c == kRight) {
        ++right;
        EXPECT_GE(x - x % gw, 80);
      }
    }
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

// One column only (a picture narrower than two row pitches at density 1), so no other column
// draws over the cells checked.
TEST(Reveal, PaintersLaySolidCellsInThePictureColourUnderAHeadBlock) {
  ShowFixture f;
  const Color top = rgb(10, 180, 90), bottom = rgb(220, 30, 140), head = rgb(255, 255, 0);
  f.startShow({f.bmp("p.bmp", 20, 300, [&](int, int y) { return y < 150 ? top : bottom; })},
              {.density = 1, .speed = 2, .head = head});
  f.runToReveal();
  GlyphField& s = f.field();
  ASSERT_EQ(s.columnCount, 1);
  const int h = s.fontHeight, gw = s.glyphWidth;
  const int cellH = f.show().backBuffer->canvas().textHeight("");
  auto visible = [&](int y) { return y > 0 && y + cellH <= 300; };
  int checked = 0;
  while (f.at(SlideShow::Step::Reveal) && checked < 5) {
    f.clock.fastForwardBy(50);
    if (!f.show().hideDone[1] || !f.at(SlideShow::Step::Reveal)) continue;
    const int x = s.columnX[1], headY = s.headY[1];
    if (!visible(headY - 2 * h) || !visible(headY)) continue;
    Canvas& bc = f.show().backBuffer->canvas();
    for (int k = 0; k <= 2; ++k) {  // the head block and the `speed` rows it passed
      const int y = headY - k * h;
      const Color want = k == 0 ? head : (y < 150 ? top : bottom);
      for (int dy = 0; dy < cellH; ++dy)
        for (int dx = 0; dx < gw; ++dx)
          ASSERT_EQ(bc.pixel(x + dx, y + dy), want) << "row " << k << " at " << x + dx << "," << y + dy;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 5);
}

TEST(Reveal, ColourRules) {
  // The show on its stage alone, a 4 x 2 picture in place: no form, no settings file.
  VirtualClock clock;
  FakeWindow window(clock);
  RunSettings run;
  Bitmap surface(8, 8);
  Random random;
  SlideShow show({run, surface, random, window});
  Settings& s = run.settings;
  ImageControl& image = show.cursor().image1;
  image.width = 4;
  image.height = 2;
  image.picture.setSize(4, 2);
  image.picture.canvas().setPixel(1, 1, rgb(200, 100, 50));
  image.picture.canvas().setPixel(2, 1, rgb(255, 28, 0));
  struct Tint {
    Color font;
    int x, y;
    Color want;
  };
  const Tint tints[] = {
      {rgb(0, 128, 0), 1, 1, rgb(0, 99, 0)},           // green decides: ratio 78
      {rgb(255, 255, 255), 1, 1, rgb(198, 198, 198)},  // red decides: a grey scale of red
      {rgb(1, 200, 0), 2, 1, rgb(255, 255, 0)},        // the first non-zero channel, not the largest
      {rgb(0, 0, 0), 1, 1, rgb(0, 0, 0)},              // a black font gives black
      {rgb(0, 128, 0), 4, 1, rgb(0, 128, 0)},          // one right of the picture: outside
      {rgb(0, 128, 0), 1, 2, rgb(0, 128, 0)},          // one below
      {rgb(0, 128, 0), -1, 0, rgb(0, 128, 0)},
  };
  for (const auto& t : tints) {
    s.fontColor = t.font;
    EXPECT_EQ(show.pictureColor(t.x, t.y), t.want) << std::hex << t.font << " at " << t.x << "," << t.y;
  }

  // The fade over a stage of L = columnCount x (6 - density) restarts.
  struct Fade {
    int columns, weight, count, x, y;  // weight: 6 - density
    Color want;
  };
  s.fontColor = rgb(0, 128, 0);
  run.windowColor = rgb(0, 0, 0);
  const Fade fades[] = {
      {200, 5, 0, 2, 1, rgb(0, 128, 0)},     // no restarts yet: the font colour
      {200, 5, 500, 2, 1, rgb(127, 78, 0)},  // halfway: red 0 -> 255 and green 128 -> 28
      {200, 5, 1000, 2, 1, rgb(255, 28, 0)},
      {200, 5, 1000, 9, 1, rgb(0, 0, 0)},  // outside the picture: toward the window colour
      {1, 1, 0, 2, 1, rgb(0, 128, 0)},     // L = 1: N div D is 0 for red (D = 255 > N = 100)
      {1, 1, 1, 2, 1, rgb(255, 28, 0)},
      {0, 5, 3, 2, 1, rgb(255, 28, 0)},  // no stage length at all (out-of-range settings)
  };
  for (const auto& fd : fades) {
    show.field().columnCount = static_cast<uint16_t>(fd.columns);
    s.intensity = static_cast<uint8_t>(6 - fd.weight);
    show.restartCount = fd.count;
    EXPECT_EQ(show.revealColor(fd.x, fd.y), fd.want)
        << fd.columns << " x " << fd.weight << " at count " << fd.count;
  }
}

}  // namespace
}  // namespace veltra::test
