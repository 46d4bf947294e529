// The raster's pixels as a window of another program's visual wants them: any byte order of
// the three channels at depth 24 or 32, opaque alpha; every other visual refused.
#include "host/pixel_layout.h"

#include <gtest/gtest.h>

#include "host/color.h"

namespace veltra {
namespace {

TEST(PixelLayout, VisualsAndTheirPixels) {
  // Three different channel bytes, so any two channels swapped by a conversion change the result.
  const uint32_t ours = bitsOf(toNative(rgb(0x11, 0x22, 0x33)));  // 0xFF112233
  struct Case {
    const char* what;
    int depth, bpp;
    uint32_t red, green, blue;
    // Each channel moves to the byte its mask names and the byte no mask covers becomes 0xFF. For
    // BGR, 0x11 goes to the low byte and 0x33 to the third, giving 0xFF332211.
    uint32_t expected;
    // True where the masks match the raster's own order, at depth 24 and 32 alike; convert then
    // returns its input.
    bool asOurs;
  };
  const Case cases[] = {
      {"the root visual's layout", 24, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF112233u, true},
      {"ARGB with alpha", 32, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF112233u, true},
      {"BGR", 24, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF332211u, false},
      {"RGBA, alpha in the low byte", 32, 32, 0xFF000000, 0xFF0000, 0xFF00, 0x112233FFu, false},
      {"BGRA", 32, 32, 0xFF00, 0xFF0000, 0xFF000000, 0x332211FFu, false},
      {"GRB", 24, 32, 0xFF00, 0xFF0000, 0xFF, 0xFF221133u, false},
  };
  for (const Case& c : cases) {
    const auto layout = pixelLayoutOf(c.depth, c.bpp, true, c.red, c.green, c.blue);
    // Ends the test on an empty layout, which the lines below would otherwise dereference.
    ASSERT_TRUE(layout) << c.what;
    EXPECT_EQ(layout->convert(ours), c.expected) << c.what;
    EXPECT_EQ(layout->asOurs(), c.asOurs) << c.what;
    EXPECT_EQ(layout->depth, c.depth) << c.what;
  }
}

TEST(PixelLayout, ConvertsARowInPlace) {
  const auto bgr = pixelLayoutOf(24, 32, true, 0xFF, 0xFF00, 0xFF0000);
  ASSERT_TRUE(bgr);
  uint32_t row[] = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  // Source and destination are the same array, so no pixel may be overwritten before it is read.
  // Red and blue trade places; black, green and white come out unchanged.
  bgr->convertRow(row, row, 5);
  const uint32_t expected[] = {0xFF000000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(row[i], expected[i]) << i;
}

TEST(PixelLayout, RefusesWhatItCannotFill) {
  struct Case {
    const char* what;
    int depth, bpp;
    bool trueColor;
    uint32_t red, green, blue;
  };
  // Some rows differ from an accepted layout in one value only, such as depth 30 with byte masks.
  // The mask 0xFF000 covers bits 12 to 19, so it straddles two bytes.
  const Case cases[] = {
      {"a palette", 24, 32, false, 0xFF0000, 0xFF00, 0xFF},
      {"16 bits a pixel", 16, 16, true, 0xF800, 0x7E0, 0x1F},
      {"24 bits a pixel (packed)", 24, 24, true, 0xFF0000, 0xFF00, 0xFF},
      {"10-bit channels", 30, 32, true, 0x3FF00000, 0xFFC00, 0x3FF},
      {"depth 30 with byte masks", 30, 32, true, 0xFF0000, 0xFF00, 0xFF},
      {"a channel across two bytes", 24, 32, true, 0xFF000, 0xFF00000, 0xFF},
      {"two channels in one byte", 24, 32, true, 0xFF0000, 0xFF0000, 0xFF},
      {"no mask", 24, 32, true, 0, 0xFF00, 0xFF},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(pixelLayoutOf(c.depth, c.bpp, c.trueColor, c.red, c.green, c.blue)) << c.what;
}

}  // namespace
}  // namespace veltra
