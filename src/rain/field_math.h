#pragma once
#include <array>
#include <cstdint>

#include "host/color.h"
#include "rain/random.h"

namespace veltra {

// The quantities the field derives from the settings. Every division truncates toward zero.

// The row pitch in device pixels: with the automatic size the field width div 80 (the width
// is in device pixels already), else the font's height, at least 5, in logical pixels times
// the screen's scale, rounded to the nearest pixel; either way at least 5. At scale 1 the
// height as set.
int32_t fieldFontHeight(bool autoFontSize, int32_t fontHeight, int32_t fieldWidth, double scale);

struct FieldGeometry {
  uint16_t columnCount = 0;
  uint16_t maxLength = 0;
  uint16_t staticCount = 0;
  int16_t rowCount = 0;
  int16_t slotCount = 0;
};

// Geometry over a field of width x height with row pitch fontHeight and slot pitch
// glyphWidth. density is the setting 1..5; the results keep the widths of the state (16
// bits, wrapping).
FieldGeometry fieldGeometry(int32_t width, int32_t height, int32_t fontHeight, int32_t glyphWidth,
                            int density, int lengthFactor);

// The font colour brightened until its single dominant channel is close to 255; black
// when no channel is strictly greater than both others.
Color glowColorOf(Color font);

// fadeColors[1..5]: from the font colour toward the window colour, per channel
// font + j * ((window - font) div 5). Index 0 is unused.
std::array<Color, 6> fadeColorsOf(Color font, Color window);

// Column restarts per column that make one stage of the reveal: the sparser the field, the
// longer each stage (6 - density, in 8 bits like the setting).
constexpr uint8_t stageWeight(uint8_t density) { return static_cast<uint8_t>(6 - density); }

// The static glyphs' colour: the packed font colour halved as one integer.
constexpr Color staticColorOf(Color font) { return font / 2; }

// The font colour scaled so that its reference channel (red, else green, else blue: the
// first non-zero one, not the largest) matches the same channel of the picture colour.
Color tintOf(Color font, Color picture);

// The glow row of a fresh column of the given length: random(length - 7) + 2 in 16 bits. For
// length 6 the range is -1, taken as 2^32 - 1, so the glow lands outside the body.
uint16_t glowStart(Random& random, int length);

// One step of the glow's wander over body rows 1..lastRow: four times in ten one row away
// from the head, else one row toward it.
void wanderGlow(Random& random, uint16_t& glow, int lastRow);

// Division rounding toward minus infinity.
constexpr int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace veltra
