#pragma once
#include <cstdint>

namespace veltra {

// A colour as the settings file and the logic see it: R + 256*G + 65536*B.
using Color = uint32_t;

// What Canvas::pixel yields outside a raster. Used as a pen, brush or font colour it draws black.
inline constexpr Color kNoPixel = 0xFFFFFFFFu;

constexpr Color rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

// A raster pixel in the layout the display takes as it is (0xFFRRGGBB), so a frame reaches
// the screen without a conversion pass. A type of its own, so a Color cannot be stored as a
// pixel, nor a pixel read as a Color, without going through toNative / fromNative.
enum class Pixel : uint32_t {};

// The pixel's bits in the display's layout, for the blend arithmetic and the presenters.
constexpr uint32_t bitsOf(Pixel p) { return static_cast<uint32_t>(p); }
// A pixel from bits already in the display's layout (decoders, blends).
constexpr Pixel pixelOf(uint32_t bits) { return static_cast<Pixel>(bits); }

// The two conversions between what the logic sees and what the raster holds.
constexpr Pixel toNative(Color c) {
  if (c == kNoPixel) return pixelOf(0xFF000000u);
  return pixelOf(0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}
constexpr Color fromNative(Pixel p) {
  const uint32_t b = bitsOf(p);
  return ((b >> 16) & 0xFF) | (b & 0xFF00) | ((b & 0xFF) << 16);
}

}  // namespace veltra
