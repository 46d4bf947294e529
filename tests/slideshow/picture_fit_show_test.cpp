// The slide show with the second file's picture_size=fit: a picture larger than the screen
// is shown whole, scaled down and centred; one that fits is shown as before.
#include <gtest/gtest.h>

#include "show_fixture.h"

namespace veltra::test {
namespace {

TEST(SlideShowFit, LargerPictureIsPlacedWholeAtItsFittedSize) {
  for (const bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "solid" : "normal");
    ShowFixture f;
    f.window.screen = {64, 48};
    f.dir.write("VeltraTarnith.ini", "picture_size=fit\n");
    // 128 x 60 fits as 64 x 30: every shown pixel is the mean of a 2 x 2 block, whose red
    // is 2x + 0.5 and green 2y + 0.5 (positionColor), rounded up.
    f.startShow({f.bmp("wide.bmp", 128, 60, positionColor)}, {.solid = solid});
    ImageControl& image = f.cursor().image1;
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 30);
    f.runToReveal();
    EXPECT_EQ(image.left, 0);
    EXPECT_EQ(image.top, 9);  // (48 - 30) div 2
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 29}, {63, 29}, {17, 11}})
      EXPECT_EQ(image.picture.canvas().pixel(x, y), rgb(2 * x + 1, 2 * y + 1, 0)) << x << "," << y;
    EXPECT_EQ(f.show().drawTop, solid ? 0 : 9);
    EXPECT_EQ(f.show().imageTop, solid ? 9 : 0);
  }
}

TEST(SlideShowFit, PictureThatFitsIsShownAsBefore) {
  ShowFixture f;
  f.window.screen = {64, 48};
  f.dir.write("VeltraTarnith.ini", "picture_size=fit\n");
  f.startShow({f.bmp("small.bmp", 40, 30, positionColor)});
  ImageControl& image = f.cursor().image1;
  EXPECT_EQ(image.width, 40);
  EXPECT_EQ(image.height, 30);
  f.runToReveal();
  EXPECT_EQ(image.left, 12);
  EXPECT_EQ(image.top, 9);
  EXPECT_EQ(image.picture.canvas().pixel(39, 29), positionColor(39, 29));
}

TEST(SlideShowFit, DamagedSecondFileShowsPicturesAsBeforeAndSaysWhy) {
  ShowFixture f;
  f.window.screen = {64, 48};
  f.dir.write("VeltraTarnith.ini", "picture_size=fits\n");
  testing::internal::CaptureStderr();
  f.startShow({f.bmp("wide.bmp", 128, 60, positionColor)});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("VeltraTarnith.ini, line 1: picture_size: \"fits\" is not own or fit; not used"),
            std::string::npos)
      << err;
  EXPECT_EQ(f.cursor().image1.width, 64);  // the middle part at its own size
  EXPECT_EQ(f.cursor().image1.height, 48);
  EXPECT_EQ(f.cursor().image1.picture.canvas().pixel(0, 0), positionColor(32, 6));
}

}  // namespace
}  // namespace veltra::test
