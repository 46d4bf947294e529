#include "rain/field_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltra {
namespace {

TEST(FieldMath, FontHeightRule) {
  struct Case {
    bool autoSize;
    int32_t height, width, expected;
  };
  const Case cases[] = {
      {true, 13, 1024, 12},  {true, 13, 399, 5},  {true, 13, 1920, 24}, {true, 13, 300, 5},
      {false, 13, 1024, 13}, {false, 4, 1024, 5}, {false, 0, 1024, 5},  {false, -20, 1024, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fieldFontHeight(c.autoSize, c.height, c.width, 1), c.expected)
        << c.autoSize << " " << c.height << " " << c.width;
}

// A set height is in logical pixels: times the scale, to the nearest device pixel, its
// minimum of 5 scaled too. The automatic height comes from a width in device pixels already.
// A scale no screen has is bounded, one that is no number is none.
TEST(FieldMath, FontHeightFollowsTheScale) {
  struct Case {
    bool autoSize;
    int32_t height;
    double scale;
    int32_t expected;
  } const cases[] = {
      {false, 13, 1.5, 20},          {false, 13, 2, 26},   {false, 13, 1.25, 16},
      {false, 12, 1.75, 21},         {false, 3, 2, 10},    {false, -20, 3, 15},
      {false, 13, 0.75, 10},         {false, 5, 0.5, 5},   {true, 13, 2, 24},
      {false, 13, 1000, 208},        {false, 13, 0, 13},   {false, 13, -2, 13},
      {false, 13, std::nan(""), 13}, {false, 13, 0.01, 5}, {false, 65535, 16, 65535 * 16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fieldFontHeight(c.autoSize, c.height, 1920, c.scale), c.expected)
        << c.autoSize << " " << c.height << " x " << c.scale;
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

TEST(FieldMath, TintScalesTheFirstNonZeroChannelOfTheFontToThePicture) {
  struct Case {
    Color font, picture, want;
  };
  const Case cases[] = {
      {rgb(0, 128, 0), rgb(255, 255, 255), rgb(0, 254, 0)},      // 199 percent
      {rgb(0, 128, 0), rgb(90, 64, 200), rgb(0, 64, 0)},         // green decides: 50 percent
      {rgb(100, 200, 50), rgb(50, 255, 255), rgb(50, 100, 25)},  // red decides, not the largest
      {rgb(10, 20, 30), rgb(255, 0, 0), rgb(255, 255, 255)},     // 2550 percent, each capped at 255
      {rgb(0, 0, 90), rgb(0, 0, 45), rgb(0, 0, 45)},             // blue alone
      {rgb(0, 0, 0), rgb(200, 200, 200), rgb(0, 0, 0)},          // nothing to scale
      {rgb(3, 7, 9), rgb(1, 0, 0), rgb(0, 2, 2)},                // 33 percent, each product truncated
  };
  for (const Case& c : cases)
    EXPECT_EQ(tintOf(c.font, c.picture), c.want) << std::hex << c.font << " " << c.picture;
}

TEST(FieldMath, GlowStartTakesTheUnsignedRangeAndSixteenBits) {
  struct Case {
    uint32_t seed;
    int length;
    uint16_t want;
  };
  // seed 0 advances to 1, 1 to 134775814, 2^32 - 1 to 4160191484.
  const Case cases[] = {
      {0, 10, 2},
      {0xFFFFFFFFu, 10, 4},  // 3 * 4160191484 >> 32 = 2
      {0, 6, 2},             // random(-1) with seed 1: (2^32 - 1) * 1 >> 32 = 0
      {1, 6, 33799},         // 134775813 + 2, cut to 16 bits
  };
  for (const Case& c : cases) {
    Random r{c.seed};
    EXPECT_EQ(glowStart(r, c.length), c.want) << c.seed << " " << c.length;
  }
}

TEST(FieldMath, GlowWandersAwayOnZeroToThreeAndBackOnFourToNine) {
  struct Case {
    uint32_t seed;  // gives this roll of random(10)
    int roll;
    uint16_t glow;
    int lastRow;
    uint16_t want;
  };
  const Case cases[] = {
      {0, 0, 3, 7, 4},
      {0xCAB3BEB8u, 3, 3, 7, 4},
      {0x0806CF0Au, 4, 3, 7, 2},
      {0xFFFFFFFFu, 9, 3, 7, 2},
      {0, 0, 7, 7, 7},                    // at the last row it stays
      {0xFFFFFFFFu, 9, 1, 7, 1},          // at the first row it stays
      {0xFFFFFFFFu, 9, 40000, 7, 39999},  // a glow far outside still steps back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "roll " << c.roll << ", glow " << c.glow);
    Random roll{c.seed};
    ASSERT_EQ(roll.next(10), c.roll);
    Random r{c.seed};
    uint16_t glow = c.glow;
    wanderGlow(r, glow, c.lastRow);
    EXPECT_EQ(glow, c.want);
    EXPECT_EQ(r.seed, roll.seed) << "one number per step";
  }
}

TEST(FieldMath, FloorDivisionRoundsDown) {
  EXPECT_EQ(floorDiv(7, 2), 3);
  EXPECT_EQ(floorDiv(-7, 2), -4);
  EXPECT_EQ(floorDiv(-6, 2), -3);
  EXPECT_EQ(floorDiv(7, -2), -4);
  EXPECT_EQ(floorDiv(-7, -2), 3);
  EXPECT_EQ(floorDiv(0, 5), 0);
  EXPECT_EQ(floorDiv(-1, 13), -1);
}

}  // namespace
}  // namespace veltra
