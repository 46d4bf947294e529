#include <gtest/gtest.h>

#include "show_fixture.h"

namespace veltra::test {
namespace {

constexpr Color kBack = rgb(0, 0, 40);

Color windowAt(ShowFixture& f, int x, int y) { return f.screen().canvas().pixel(x, y); }

// The window shows a mosaic of block size m over the picture's place; with `pastEdges` the
// blocks reaching past the right and bottom edges are checked too (black where they sample
// outside the picture).
void expectMosaic(ShowFixture& f, int m, bool pastEdges) {
  const ImageControl& image = f.cursor().image1;
  const int w = pastEdges ? (image.width / m + 1) * m : image.width;
  const int h = pastEdges ? (image.height / m + 1) * m : image.height;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int sx = x / m * m, sy = y / m * m;
      const Color want = sx < image.width && sy < image.height ? positionColor(sx, sy) : rgb(0, 0, 0);
      ASSERT_EQ(windowAt(f, image.left + x, image.top + y), want)
          << "block size " << m << " at " << x << "," << y;
    }
  }
}

void expectPictureOnWindow(ShowFixture& f) {
  const ImageControl& image = f.cursor().image1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      ASSERT_EQ(windowAt(f, image.left + x, image.top + y), positionColor(x, y)) << x << "," << y;
}

TEST(Mosaic, BlockSizesStepDownToThreeThenThePictureShows) {
  for (const bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "solid" : "normal");
    ShowFixture f;
    f.window.screen = {128, 96};
    const auto p1 = f.bmp("p1.bmp", 40, 30, positionColor);
    f.startShow({p1, f.bmp("p2.bmp", 8, 8, positionColor)}, {.solid = solid, .back = kBack});
    f.runToMosaic();
    const int g = f.field().glyphWidth;
    ASSERT_GE(g, 5) << "the font should give a few mosaic steps";
    std::vector<int> sizes;
    while (f.at(SlideShow::Step::Mosaic)) {
      Bitmap before(128, 96);
      before.canvas().draw(0, 0, f.screen());
      f.clock.fastForwardBy(100);
      if (!f.at(SlideShow::Step::Mosaic)) break;  // past the finest: the wait
      const int m = f.show().mosaicSize;
      sizes.push_back(m);
      if (!solid && sizes.size() == 1) {
        // The normal variant draws nothing on its first mosaic tick.
        for (int y = 0; y < 96; ++y)
          for (int x = 0; x < 128; ++x) ASSERT_EQ(windowAt(f, x, y), before.canvas().pixel(x, y));
        continue;
      }
      // Solid: the first tick draws the blocks on the screen, past the picture's edges too.
      expectMosaic(f, m, solid && sizes.size() == 1);
    }
    std::vector<int> want;
    for (int m = g; m >= 3; --m) want.push_back(m);
    EXPECT_EQ(sizes, want);
    // The final step: the finest mosaic stays a millisecond per pixel of the picture's width
    // (the loop's wait, nothing sleeps), then the picture itself.
    ASSERT_TRUE(f.at(SlideShow::Step::MosaicWait));
    f.clock.fastForwardBy(39);
    expectMosaic(f, 3, false);
    f.clock.fastForwardBy(1);
    EXPECT_EQ(f.clock.sleptMs(), 0);
    expectPictureOnWindow(f);
    if (solid) {
      // Blocks that reached past the right and bottom edges are cleared.
      const ImageControl& image = f.cursor().image1;
      for (int x = image.left + 40; x < 128; ++x) EXPECT_EQ(windowAt(f, x, image.top + 5), kBack);
      for (int y = image.top + 30; y < 96; ++y) EXPECT_EQ(windowAt(f, image.left + 5, y), kBack);
    }
    EXPECT_EQ(f.show().backBuffer->width(), 40);
    EXPECT_EQ(f.show().backBuffer->height(), 30);
    EXPECT_EQ(f.cursor().pictureIndex, 1);
    EXPECT_TRUE((f.at(SlideShow::Step::Hold) || f.at(SlideShow::Step::Scroll)));
    EXPECT_FALSE(f.at(SlideShow::Step::Message));
  }
}

TEST(Mosaic, NarrowGlyphsGoStraightToThePicture) {
  // Fixedsys at height 5 has glyphs 2 pixels wide (DejaVu Sans Mono's hinted advance at a
  // 4-pixel em): the set-up's mosaic size is 3, so the first tick is the final step.
  ShowFixture f;
  f.window.screen = {128, 96};
  f.startShow({f.bmp("p.bmp", 40, 30, positionColor)}, {.fontSize = 5});
  f.runToMosaic();
  ASSERT_EQ(f.field().glyphWidth, 2);
  Bitmap before(128, 96);
  before.canvas().draw(0, 0, f.screen());
  f.clock.fastForwardBy(100);
  // No mosaic was drawn: the window still shows what the reveal left.
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 128; ++x) ASSERT_EQ(windowAt(f, x, y), before.canvas().pixel(x, y)) << x << "," << y;
  EXPECT_TRUE(f.at(SlideShow::Step::MosaicWait));
  f.clock.fastForwardBy(40);
  EXPECT_EQ(f.clock.sleptMs(), 0);
  expectPictureOnWindow(f);
  // The only entry was the last one: on to the end-of-show message, back at the first entry.
  EXPECT_EQ(f.cursor().pictureIndex, 0);
  EXPECT_TRUE(f.at(SlideShow::Step::Message));
  EXPECT_FALSE((f.at(SlideShow::Step::Hold) || f.at(SlideShow::Step::Scroll)));
}

TEST(Hold, PictureStandsFiveSecondsBeforeTheScroll) {
  ShowFixture f;
  f.window.screen = {128, 96};
  f.startShow({f.bmp("p1.bmp", 40, 30, positionColor), f.bmp("p2.bmp", 8, 8, positionColor)});
  f.runUntil([&] { return f.at(SlideShow::Step::Scroll); });
  const int64_t holdStart = f.clock.nowMs();
  Bitmap held(128, 96);
  held.canvas().draw(0, 0, f.screen());
  f.runUntil([&] { return f.show().scrollOffset > 0; });
  // The hold of 5000 ms, and the first scroll a scroll frame (1 ms) later.
  EXPECT_EQ(f.clock.nowMs() - holdStart, 5001);
  EXPECT_EQ(f.show().scrollOffset, 1);
  // Nothing moved during the hold: the first scroll tick moved the picture by one row only.
  const ImageControl& image = f.cursor().image1;
  for (int x = 0; x < 40; ++x)
    EXPECT_EQ(windowAt(f, image.left + x, image.top + 1), held.canvas().pixel(image.left + x, image.top));
}

TEST(Scroll, PictureSlidesDownAndItsLastRowPoursBelow) {
  for (const int height : {10, 11}) {
    SCOPED_TRACE(height);
    ShowFixture f;
    f.window.screen = {64, 48};
    f.startShow({f.bmp("p1.bmp", 20, height, positionColor), f.bmp("p2.bmp", 6, 4, positionColor)},
                {.back = kBack});
    f.runUntil([&] { return f.show().scrollOffset == 1; });
    const ImageControl& image = f.cursor().image1;
    const int left = image.left, top = image.top;
    ASSERT_EQ(top, (48 - height) / 2);
    // The scroll ends once 2 x top + s exceeds the screen height: H + 1 rows for an even
    // margin, H + 2 for an odd one.
    const int lastTick = 48 - 2 * top + 1;
    for (int s = 1; s <= lastTick; ++s) {
      if (s > 1) f.clock.fastForwardBy(1);
      SCOPED_TRACE("offset " + std::to_string(s));
      if (s == lastTick) {
        EXPECT_FALSE(f.at(SlideShow::Step::Scroll));
        EXPECT_EQ(f.show().scrollOffset, 0);
        EXPECT_FALSE((f.at(SlideShow::Step::Hold) || f.at(SlideShow::Step::Scroll)));
        EXPECT_EQ(f.show().step(), SlideShow::Step::SetUp);  // the next picture is loaded
        EXPECT_EQ(f.cursor().image1.width, 6);
      } else {
        ASSERT_EQ(f.show().scrollOffset, s);
      }
      for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < height; ++y) {
          const Color want = y < s ? kBack : positionColor(x, y - s);
          ASSERT_EQ(windowAt(f, left + x, top + y), want) << x << "," << y;
        }
        // The strip: the row that left the rectangle, black once that row lies above the picture.
        const Color strip = height - s >= 0 ? positionColor(x, height - s) : rgb(0, 0, 0);
        for (int y = top + height; y < 48; ++y) ASSERT_EQ(windowAt(f, left + x, y), strip) << x << "," << y;
      }
    }
  }
}

TEST(Scroll, PictureAsTallAsTheScreenEndsPastTheScreenHeight) {
  ShowFixture f;
  f.window.screen = {64, 48};
  f.startShow({f.bmp("p1.bmp", 20, 60, positionColor), f.bmp("p2.bmp", 6, 4, positionColor)},
              {.back = kBack});
  f.runUntil([&] { return f.show().scrollOffset == 48; });
  EXPECT_EQ(f.cursor().image1.top, 0);
  EXPECT_TRUE(f.at(SlideShow::Step::Scroll));
  f.clock.fastForwardBy(1);  // s = 49 > 48: the next picture comes
  EXPECT_FALSE(f.at(SlideShow::Step::Scroll));
  EXPECT_EQ(f.cursor().image1.width, 6);
}

TEST(SlideShow, PictureIndexIsWhatTheSettingsRewriteNeeds) {
  ShowFixture f;
  f.window.screen = {64, 48};
  std::vector<std::string> list;
  for (int i = 0; i < 3; ++i) list.push_back(f.bmp(std::to_string(i) + ".bmp", 10 + i, 8, positionColor));
  f.startShow(list);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    f.runToReveal();
    EXPECT_EQ(f.cursor().pictureIndex, i);  // while revealed: the picture on the screen
    EXPECT_EQ(f.cursor().image1.width, 10 + i);
    f.runUntil([&] {
      return !f.at(SlideShow::Step::Reveal) &&
             !(f.at(SlideShow::Step::Mosaic) || f.at(SlideShow::Step::MosaicWait));
    });
    if (i < 2) {
      EXPECT_EQ(f.cursor().pictureIndex, i + 1);  // resolved: already the next one
      f.runUntil([&] { return f.at(SlideShow::Step::Scroll); });
      EXPECT_EQ(f.cursor().pictureIndex, i + 1);
      f.runUntil([&] { return !f.at(SlideShow::Step::Scroll); });
    } else {
      EXPECT_EQ(f.cursor().pictureIndex, 0);  // after the last entry: the first
      EXPECT_TRUE(f.at(SlideShow::Step::Message));
    }
  }
}

}  // namespace
}  // namespace veltra::test
