#include <gtest/gtest.h>

#include <filesystem>

#include "show_fixture.h"

namespace veltra::test {
namespace {

Color solidColor(int i) { return rgb(40 * i + 20, 200 - 30 * i, 7 * i); }

// Where Image1 lands and which part of the picture it shows, over a 64 x 48 screen.
TEST(SlideLoading, ClipsAndCentresEveryPictureSize) {
  struct Case {
    int pw, ph;      // picture
    int w, h;        // Image1
    int left, top;   // Image1 on the screen
    int srcX, srcY;  // picture point shown at Image1 (0, 0)
  };
  const Case cases[] = {
      {40, 30, 40, 30, 12, 9, 0, 0},    // smaller
      {41, 31, 41, 31, 11, 8, 0, 0},    // smaller, odd margins
      {64, 48, 64, 48, 0, 0, 0, 0},     // exactly the screen
      {65, 49, 64, 48, 0, 0, 0, 0},     // one larger: (64 - 65) div 2 is 0
      {67, 51, 64, 48, 0, 0, 1, 1},     // three larger: the middle, truncated
      {100, 80, 64, 48, 0, 0, 18, 16},  // larger in both
      {100, 30, 64, 30, 0, 9, 18, 0},   // wider only: centred across, whole height from row 0
      {30, 80, 30, 48, 17, 0, 0, 16},   // taller only
  };
  for (const bool solid : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph) + (solid ? " solid" : " normal"));
      ShowFixture f;
      f.window.screen = {64, 48};
      f.startShow({f.bmp("p.bmp", c.pw, c.ph, positionColor)}, {.solid = solid});
      const ImageControl& image = f.cursor().image1;
      EXPECT_EQ(image.width, c.w);
      EXPECT_EQ(image.height, c.h);
      EXPECT_EQ(f.show().backBuffer->width(), c.w);  // picture-sized until the set-up
      f.runToReveal();
      EXPECT_EQ(image.left, c.left);
      EXPECT_EQ(image.top, c.top);
      Bitmap& picture = f.cursor().image1.picture;
      for (const auto& [x, y] : {std::pair{0, 0}, {c.w - 1, 0}, {0, c.h - 1}, {c.w - 1, c.h - 1}})
        EXPECT_EQ(picture.canvas().pixel(x, y), positionColor(x + c.srcX, y + c.srcY)) << x << "," << y;
      if (solid) {
        EXPECT_EQ(f.show().backBuffer->width(), 64);
        EXPECT_EQ(f.show().backBuffer->height(), 48);
        EXPECT_EQ(f.show().imageLeft, c.left);
        EXPECT_EQ(f.show().imageTop, c.top);
        EXPECT_EQ(f.show().drawLeft, 0);
      } else {
        EXPECT_EQ(f.show().backBuffer->height(), c.h);
        EXPECT_EQ(f.show().drawLeft, c.left);
        EXPECT_EQ(f.show().drawTop, c.top);
        EXPECT_EQ(f.show().imageLeft, 0);
      }
    }
  }
}

TEST(SlideLoading, NormalVariantFieldFollowsThePicture) {
  struct Case {
    int pictureWidth, fontSize, fontHeight;
    int columns;
  };
  // Density 3: columnCount = 3 x (width div fontHeight); a picture narrower than one row
  // pitch still gets one column.
  const Case cases[] = {{300, 0, 5, 180}, {800, 0, 10, 240}, {60, 13, 13, 12}, {3, 13, 13, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pictureWidth);
    ShowFixture f;
    f.startShow({f.bmp("p.bmp", c.pictureWidth, 40, positionColor)}, {.fontSize = c.fontSize});
    f.runToReveal();
    EXPECT_EQ(f.field().fontHeight, c.fontHeight);
    EXPECT_EQ(f.field().columnCount, c.columns);
    EXPECT_EQ(f.show().mosaicSize, f.field().glyphWidth + 1);
    for (int i = 1; i <= f.field().columnCount; ++i) {
      EXPECT_GE(f.field().columnLength[i], 1);  // speed 1 .. maxLength
      EXPECT_LE(f.field().columnLength[i], f.field().maxLength);
      EXPECT_LE(f.field().headY[i], 0);
      EXPECT_EQ(f.field().columnX[i] % f.field().glyphWidth, 0);
    }
  }
}

TEST(SlideLoading, ListWithoutPicturesEndsTheProgramAtOnce) {
  for (const bool allDamaged : {false, true}) {
    SCOPED_TRACE(allDamaged ? "every entry damaged" : "only the marker");
    ShowFixture f;
    std::vector<std::string> list;
    if (allDamaged)
      list = {f.file("a.jpg", "not a picture"), f.file("b.bmp", "BM"), f.file("c.png", "\x89PNG")};
    // The loads run on a worker: on a busy machine they may outlast the start's wait, and the
    // phase timer's next ticks wait on.
    EXPECT_THROW(
        {
          f.startShow(list);
          f.runUntil([] { return false; }, 10000);
        },
        Terminated);
    EXPECT_TRUE(f.window.errorBoxes.empty());
    EXPECT_FALSE(f.window.closed);  // no exit sequence: no box, no settings rewrite
  }
}

TEST(SlideLoading, DamagedAndVanishedPicturesAreSkippedSilently) {
  ShowFixture f;
  const std::vector<std::string> list = {
      f.file("bad.jpg", std::string("\xFF\xD8\xFF\xE0garbage", 11)),
      f.bmp("p1.bmp", 8, 8, [](int, int) { return solidColor(1); }),
      f.file("bad.bmp", bmp24(8, 8, positionColor).substr(0, 70)),
      f.bmp("p3.bmp", 8, 8, [](int, int) { return solidColor(3); }),
      f.bmp("p4.bmp", 8, 8, [](int, int) { return solidColor(4); }),
  };
  f.startShow(list);
  EXPECT_EQ(f.cursor().pictureIndex, 1);
  EXPECT_EQ(f.cursor().image1.picture.canvas().pixel(0, 0), solidColor(1));
  EXPECT_EQ(f.show().step(), SlideShow::Step::SetUp);

  // Entries 3 and 4 vanish while the show stands at entry 3: past the marker it starts
  // again at entry 0, which is damaged, and so shows entry 1.
  std::filesystem::remove(list[3]);
  std::filesystem::remove(list[4]);
  f.cursor().pictureIndex = 3;
  f.show().start();
  EXPECT_EQ(f.cursor().pictureIndex, 1);
  EXPECT_EQ(f.cursor().image1.picture.canvas().pixel(0, 0), solidColor(1));

  // Nothing loads any more: no hang, no end; the current picture goes round again.
  std::filesystem::remove(list[1]);
  f.cursor().pictureIndex = 2;
  f.show().start();
  EXPECT_EQ(f.cursor().pictureIndex, 2);
  EXPECT_EQ(f.cursor().image1.picture.canvas().pixel(0, 0), solidColor(1));
  EXPECT_EQ(f.show().backBuffer->width(), 8);
  EXPECT_EQ(f.show().step(), SlideShow::Step::SetUp);
  EXPECT_TRUE(f.show().revealPhase);
  EXPECT_TRUE(f.window.errorBoxes.empty());
}

}  // namespace
}  // namespace veltra::test
