#pragma once
#include <cstdint>

namespace veltra {

// A colour as the settings file and the logic see it: R + 256*G + 65536*B.
using Color = uint32_t;

// What Pixel() yields outside a raster. Used as a pen, brush or font colour it draws black.
inline constexpr Color kNoPixel = 0xFFFFFFFFu;

constexpr Color rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

// The raster keeps pixels in the layout the display takes as it is (0xFFRRGGBB), so a
// frame reaches the screen without a conversion pass. These two convert at the edge.
constexpr uint32_t toNative(Color c) {
  if (c == kNoPixel) return 0xFF000000u;
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr Color fromNative(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

}  // namespace veltra
