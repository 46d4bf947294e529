#include <gtest/gtest.h>

#include "rain/field_math.h"

namespace veltra {
namespace {

TEST(FieldMath, FontHeightRule) {
  struct Case {
    bool autoSize;
    int32_t height, width, expected;
  };
  const Case cases[] = {
      {true, 13, 1024, 12}, {true, 13, 399, 5}, {true, 13, 1920, 24}, {true, 13, 300, 5},
      {false, 13, 1024, 13}, {false, 4, 1024, 5}, {false, 0, 1024, 5}, {false, -20, 1024, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fieldFontHeight(c.autoSize, c.height, c.width), c.expected) << c.autoSize << " " << c.height << " " << c.width;
}

TEST(FieldMath, GeometryOnA1024x768Screen) {
  // Automatic size on 1024 wide: pitch 12, 64 rows.
  const FieldGeometry d1 = fieldGeometry(1024, 768, 12, 8, 1, 1);
  EXPECT_EQ(d1.columnCount, 85);
  EXPECT_EQ(d1.staticCount, 6);  // 768 div (12 * 10)
  EXPECT_EQ(d1.maxLength, 64);
  EXPECT_EQ(d1.rowCount, 64);
  EXPECT_EQ(d1.slotCount, 128);
  const FieldGeometry d5 = fieldGeometry(1024, 768, 12, 8, 5, 1);
  EXPECT_EQ(d5.columnCount, 425);
  EXPECT_EQ(d5.staticCount, 32);  // 768 div (12 * 2)
  // Density 4 and 5 share the divisor 10 div d = 2.
  EXPECT_EQ(fieldGeometry(1024, 768, 12, 8, 4, 1).staticCount, d5.staticCount);
}

TEST(FieldMath, GeometryKeepsSixteenBitWidths) {
  // 5 * (65535 div 5) = 65535 columns fits; more wraps as the 16-bit state does.
  EXPECT_EQ(fieldGeometry(32767, 100, 5, 5, 5, 1).columnCount, static_cast<uint16_t>(5 * (32767 / 5)));
  EXPECT_EQ(fieldGeometry(100, 32767, 1, 5, 1, 5).maxLength, static_cast<uint16_t>(5 * 32767));
}

TEST(FieldMath, GlowColours) {
  EXPECT_EQ(glowColorOf(rgb(0, 128, 0)), rgb(0, 254, 0));
  EXPECT_EQ(glowColorOf(rgb(200, 100, 50)), rgb(254, 127, 63));
  EXPECT_EQ(glowColorOf(rgb(0, 255, 0)), rgb(0, 255, 0));
  EXPECT_EQ(glowColorOf(rgb(255, 255, 0)), rgb(0, 0, 0));
  EXPECT_EQ(glowColorOf(rgb(255, 255, 255)), rgb(0, 0, 0));
  EXPECT_EQ(glowColorOf(rgb(0, 0, 0)), rgb(0, 0, 0));
  EXPECT_EQ(glowColorOf(rgb(1, 0, 0)), rgb(255, 0, 0));  // factor 25500, capped at 255
}

TEST(FieldMath, FadeColours) {
  const auto toBlack = fadeColorsOf(rgb(0, 128, 0), rgb(0, 0, 0));
  const int greens[] = {103, 78, 53, 28, 3};
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(toBlack[j], rgb(0, greens[j - 1], 0)) << j;
  const auto toWhite = fadeColorsOf(rgb(0, 128, 0), rgb(255, 255, 255));
  EXPECT_EQ(toWhite[1], rgb(51, 153, 51));
  EXPECT_EQ(toWhite[2], rgb(102, 178, 102));
  EXPECT_EQ(toWhite[3], rgb(153, 203, 153));
  EXPECT_EQ(toWhite[4], rgb(204, 228, 204));
  EXPECT_EQ(toWhite[5], rgb(255, 253, 255));
}

TEST(FieldMath, StaticColourHalvesThePackedValue) {
  EXPECT_EQ(staticColorOf(rgb(0, 128, 0)), rgb(0, 64, 0));
  EXPECT_EQ(staticColorOf(rgb(0, 255, 0)), rgb(128, 127, 0));
  EXPECT_EQ(staticColorOf(rgb(0, 0, 255)), rgb(0, 128, 127));
}

}  // namespace
}  // namespace veltra
