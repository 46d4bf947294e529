#pragma once
#include <array>
#include <cstdint>

#include "host/color.h"

namespace veltra {

// The quantities the field derives from the settings. Every division truncates toward zero.

// The row pitch: with the automatic size the field width div 80, else the font's height;
// either way at least 5.
int32_t fieldFontHeight(bool autoFontSize, int32_t fontHeight, int32_t fieldWidth);

struct FieldGeometry {
  uint16_t columnCount = 0;
  uint16_t maxLength = 0;
  uint16_t staticCount = 0;
  int16_t rowCount = 0;
  int16_t slotCount = 0;
};

// Geometry over a field of width x height with row pitch fontHeight and slot pitch
// glyphWidth. density is the setting 1..5 (6 - intensity while the saver runs); the
// results keep the widths of the state (16 bits, wrapping).
FieldGeometry fieldGeometry(int32_t width, int32_t height, int32_t fontHeight, int32_t glyphWidth,
                            int density, int lengthFactor);

// The font colour brightened until its single dominant channel is close to 255; black
// when no channel is strictly greater than both others.
Color glowColorOf(Color font);

// fadeColors[1..5]: from the font colour toward the window colour, per channel
// font + j * ((window - font) div 5). Index 0 is unused.
std::array<Color, 6> fadeColorsOf(Color font, Color window);

// The static glyphs' colour: the packed font colour halved as one integer.
constexpr Color staticColorOf(Color font) { return font / 2; }

}  // namespace veltra
