// Pictures larger than the screen scaled down to fit it: the fitted size, the area average
// on hand-worked pixels, and the decoders' fit paths against the whole picture scaled.
#include "slideshow/picture_scale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/error.h"
#include "picture_fixtures.h"
#include "test_support.h"

namespace veltra::test {
namespace {

TEST(PictureFit, FittedSizeTable) {
  struct Case {
    int w, h;
    Size screen;
    Size fitted;
  };
  const Case cases[] = {
      {6000, 4000, {1920, 1080}, {1620, 1080}},  // larger in both, taller shape than the screen
      {4000, 1000, {1920, 1080}, {1920, 480}},   // larger in both, wider shape
      {2000, 500, {1024, 768}, {1024, 256}},     // wider only
      {500, 2000, {1024, 768}, {192, 768}},      // taller only
      {640, 480, {1024, 768}, {640, 480}},       // smaller: never scaled up
      {1024, 768, {1024, 768}, {1024, 768}},     // exactly the screen
      {2048, 1536, {1024, 768}, {1024, 768}},    // the screen's shape exactly
      {1025, 768, {1024, 768}, {1024, 767}},     // one column larger: 767.25 rounds down
      {1000, 999, {100, 100}, {100, 100}},       // 99.9 rounds up, still inside the screen
      {3, 2, {2, 2}, {2, 1}},                    // 1.33 rounds down
      {3, 4, {2, 2}, {2, 2}},                    // taller: width 1.5 rounds up (half away from zero)
      {32767, 1, {1920, 1080}, {1920, 1}},       // extreme width: the height stays at least 1
      {1, 32767, {1920, 1080}, {1, 1080}},       // extreme height
      {32767, 2, {1920, 1080}, {1920, 1}},       // 0.117 would be 0
      {1, 1, {1920, 1080}, {1, 1}},              // one pixel
      {5000, 5000, {1, 1}, {1, 1}},              // a one-pixel screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " on " + std::to_string(c.screen.width) +
                 "x" + std::to_string(c.screen.height));
    const Size got = fittedSize(c.w, c.h, c.screen);
    EXPECT_EQ(got.width, c.fitted.width);
    EXPECT_EQ(got.height, c.fitted.height);
  }
}

TEST(PictureFit, SmallestJpegScaleThatIsStillLargeEnough) {
  struct Case {
    Size picture, fitted;
    int eighths;
  };
  const Case cases[] = {
      {{6000, 4000}, {1620, 1080}, 3},  // 2250 x 1500; 2/8 gives 1500 x 1000, too small
      {{8000, 6000}, {1000, 750}, 1},   // exactly 1/8
      {{8001, 6001}, {1000, 750}, 1},   // 1/8 rounds up to 1001 x 751
      {{7999, 6000}, {1000, 750}, 1},   // 999.875 rounds up to 1000
      {{7992, 6000}, {1000, 751}, 2},   // 999 columns at 1/8: one too few
      {{2000, 1100}, {1920, 1056}, 8},  // 7/8 gives 1750: only the whole size is large enough
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture.width) + "x" + std::to_string(c.picture.height));
    EXPECT_EQ(jpegScaleEighths(c.picture, c.fitted), c.eighths);
  }
}

// A picture of fn's colours, and a picture scaled to `to`, each in a buffer of the test's.
void paint(PictureBuffer& b, int w, int h, const std::function<Color(int, int)>& fn) {
  b.resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.row(y)[x] = toNative(fn(x, y));
}

void scale(const PictureBuffer& from, Size to, PictureBuffer& out) {
  AreaScaler scaler({from.width(), from.height()}, to, out);
  for (int y = 0; y < from.height(); ++y) scaler.addRow(from.row(y));
}

// Each new pixel is the mean of the area it covers; a source pixel cut by a new pixel's
// edge counts with the part of it that lies inside. Worked by hand below.
TEST(PictureFit, AreaAverageOnHandWorkedPixels) {
  // 5 x 1 to 2 x 1: each new pixel covers 2.5 old ones. Red: a = 10, b = 11, c = 12, d = 200,
  // e = 255. New 0 = (a + b + c/2) / 2.5 = (2a + 2b + c) / 5 = 54 / 5 = 10.8 -> 11;
  // new 1 = (c + 2d + 2e) / 5 = 922 / 5 = 184.4 -> 184. Green is 255 - red, blue 7.
  const int red[5] = {10, 11, 12, 200, 255};
  PictureBuffer row, row2;
  paint(row, 5, 1, [&](int x, int) { return rgb(red[x], 255 - red[x], 7); });
  scale(row, {2, 1}, row2);
  ASSERT_EQ(row2.width(), 2);
  ASSERT_EQ(row2.height(), 1);
  EXPECT_EQ(row2.pixel(0, 0), rgb(11, 244, 7));  // green (490 + 488 + 243) / 5 = 244.2
  EXPECT_EQ(row2.pixel(1, 0), rgb(184, 71, 7));  // green (243 + 110 + 0) / 5 = 70.6

  // 3 x 3 to 2 x 2: on each axis old 0 goes wholly to new 0, old 2 to new 1, old 1 half to
  // each. The corner new (0, 0) = (4 p00 + 2 p10 + 2 p01 + p11) / 9 with p = 9x + 3y (red):
  // (0 + 18 + 6 + 12) / 9 = 4; new (1, 1) = (p11 + 2 p21 + 2 p12 + 4 p22) / 9 =
  // (12 + 42 + 30 + 96) / 9 = 20; new (1, 0) = (2 p10 + 4 p20 + p11 + 2 p21) / 9 =
  // (18 + 72 + 12 + 42) / 9 = 16; new (0, 1) = (2 p01 + p11 + 4 p02 + 2 p12) / 9 =
  // (6 + 12 + 24 + 30) / 9 = 8.
  PictureBuffer square, square2;
  paint(square, 3, 3, [](int x, int y) { return rgb(9 * x + 3 * y, 0, 100); });
  scale(square, {2, 2}, square2);
  EXPECT_EQ(square2.pixel(0, 0), rgb(4, 0, 100));
  EXPECT_EQ(square2.pixel(1, 0), rgb(16, 0, 100));
  EXPECT_EQ(square2.pixel(0, 1), rgb(8, 0, 100));
  EXPECT_EQ(square2.pixel(1, 1), rgb(20, 0, 100));

  // To one pixel: the mean of all, rounded: (0 + 255 + 255 + 255) / 4 = 191.25.
  PictureBuffer four, one;
  paint(four, 2, 2, [](int x, int y) { return x + y == 0 ? rgb(0, 0, 0) : rgb(255, 255, 255); });
  scale(four, {1, 1}, one);
  EXPECT_EQ(one.pixel(0, 0), rgb(191, 191, 191));

  // Same size: every pixel as it was.
  PictureBuffer same;
  scale(square, {3, 3}, same);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(same.pixel(x, y), square.pixel(x, y));
}

TEST(PictureFit, UniformPictureStaysUniformAtAnyRatio) {
  const Color c = rgb(12, 34, 255);
  PictureBuffer uniform;
  paint(uniform, 1000, 7, [&](int, int) { return c; });
  for (const Size to : {Size{3, 2}, Size{999, 1}, Size{1, 7}, Size{7, 7}, Size{1000, 7}}) {
    PictureBuffer out;
    scale(uniform, to, out);
    for (int y = 0; y < to.height; ++y)
      for (int x = 0; x < to.width; ++x) ASSERT_EQ(out.pixel(x, y), c) << to.width << "x" << to.height;
  }
  // The widest picture to one pixel: sums that large still round to the nearest.
  PictureBuffer stripes, mean;
  paint(stripes, 32766, 2, [](int x, int) { return x % 2 ? rgb(255, 255, 255) : rgb(0, 0, 1); });
  scale(stripes, {1, 1}, mean);
  EXPECT_EQ(mean.pixel(0, 0), rgb(128, 128, 128));  // 127.5 up; blue 128.0
  PictureBuffer out;
  EXPECT_THROW(AreaScaler({4, 4}, {5, 4}, out), Error);  // it only shrinks
}

// The fixtures' JPEG and PNG writers are libjpeg's and libpng's, not built for Windows.
#ifndef _WIN32
// A smooth picture: a JPEG decoded at a reduced scale and then averaged should come close
// to the whole picture averaged.
Color smooth(int x, int y) { return rgb(x * 255 / 800, y * 255 / 600, (x + y) * 255 / 1400); }

TEST(PictureFit, JpegToFitMatchesTheWholePictureScaled) {
  for (const JpegKind kind : {JpegKind::Rgb, JpegKind::Progressive, JpegKind::CmykAdobe}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const std::string file = jpegFile(800, 600, smooth, kind, 95, 2, 2);
    const Size screen{200, 100};  // fitted 133 x 100; the library decodes at 2/8 (200 x 150)
    PictureBuffer fit;
    decodeJpegToFit(bytesOf(file), fit, screen);
    ASSERT_EQ(fit.width(), 133);
    ASSERT_EQ(fit.height(), 100);
    PictureBuffer whole;
    decodeJpeg(bytesOf(file), whole);
    scaleToFit(whole, screen);
    ASSERT_EQ(whole.width(), 133);
    int worst = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 133; ++x)
        worst = std::max(worst, channelDistance(fit.pixel(x, y), whole.pixel(x, y)));
    EXPECT_LE(worst, 4);
  }
  // A picture that fits is decoded as it is.
  const std::string small = jpegFile(64, 48, smooth);
  PictureBuffer fit, whole;
  decodeJpegToFit(bytesOf(small), fit, {64, 48});
  decodeJpeg(bytesOf(small), whole);
  ASSERT_EQ(fit.width(), 64);
  ASSERT_EQ(fit.height(), 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(fit.pixel(x, y), whole.pixel(x, y));
}

TEST(PictureFit, JpegToFitHoldsFarLessThanThePicture) {
  // 4000 x 3000 is 48 MB of pixels; on a 640 x 480 screen the library decodes 1000 x 750
  // (4 MB at most, row by row) and only the 1.2 MB result is kept.
  const std::string file = jpegFile(4000, 3000, smooth, JpegKind::Rgb, 80, 2, 2);
  PictureBuffer b;
  const double rise = peakRiseMB([&] { decodeJpegToFit(bytesOf(file), b, {640, 480}); });
  EXPECT_EQ(b.width(), 640);
  EXPECT_EQ(b.height(), 480);
  PictureBuffer whole;
  const double wholeRise = peakRiseMB([&] { decodeJpeg(bytesOf(file), whole); });
  if (rise < 0) GTEST_SKIP() << "the peak resident memory cannot be reset here";
  std::printf("peak memory rise: 4000 x 3000 JPEG fitted to 640 x 480: %.1f MB; decoded whole: %.1f MB\n",
              rise, wholeRise);
  EXPECT_LT(rise, 16);
}

TEST(PictureFit, LoadPictureFitsEveryFormatAndKeepsTheOldWayByDefault) {
  TempDir dir;
  const auto write = [&](const std::string& name, const std::string& bytes) {
    return dir.write(name, bytes).string();
  };
  const std::string bmp = write("p.bmp", bmp24(90, 30, smooth));
  const std::string png = write("p.png", pngFile(90, 30, smooth, PngKind::Rgb));
  const std::string jpg = write("p.jpg", jpegFile(90, 30, smooth));
  for (const std::string& path : {bmp, png, jpg}) {
    SCOPED_TRACE(path);
    PictureBuffer whole;
    loadPicture(path, whole);
    PictureBuffer fit;
    loadPicture(path, fit, Size{45, 45}, PictureSize::Fit);
    ASSERT_EQ(fit.width(), 45);
    ASSERT_EQ(fit.height(), 15);
    scaleToFit(whole, {45, 45});
    int worst = 0;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 45; ++x)
        worst = std::max(worst, channelDistance(fit.pixel(x, y), whole.pixel(x, y)));
    // BMP and PNG are scaled from the whole decode itself; JPEG from the library's 4/8.
    EXPECT_LE(worst, path == jpg ? 4 : 0);
    PictureBuffer own;
    loadPicture(path, own, Size{45, 45});
    EXPECT_EQ(own.width(), 45);  // the middle 45 x 30 at its own size
    EXPECT_EQ(own.height(), 30);
  }
}

#endif  // !_WIN32

}  // namespace
}  // namespace veltra::test
