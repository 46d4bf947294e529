#include "host/pixel_layout.h"

namespace veltra {

namespace {

// The shift of a mask that is one whole byte (0xFF at bit 0, 8, 16 or 24); none otherwise.
std::optional<int> byteShift(uint32_t mask) {
  for (int shift = 0; shift < 32; shift += 8)
    if (mask == 0xFFu << shift) return shift;
  return std::nullopt;
}

}  // namespace

void PixelLayout::convertRow(const uint32_t* in, uint32_t* out, int n) const {
  for (int i = 0; i < n; ++i) out[i] = convert(in[i]);
}

std::optional<PixelLayout> pixelLayoutOf(int depth, int bitsPerPixel, bool trueColor, uint32_t redMask,
                                         uint32_t greenMask, uint32_t blueMask) {
  if (!trueColor || bitsPerPixel != 32 || (depth != 24 && depth != 32)) return std::nullopt;
  const auto r = byteShift(redMask), g = byteShift(greenMask), b = byteShift(blueMask);
  if (!r || !g || !b || *r == *g || *g == *b || *r == *b) return std::nullopt;
  PixelLayout layout;
  layout.depth = depth;
  layout.redShift = *r;
  layout.greenShift = *g;
  layout.blueShift = *b;
  // The fourth byte: alpha on a 32-bit visual (opaque, or a compositor shows the saver
  // see-through); padding the server ignores at depth 24, where it is left set like ours.
  layout.rest = ~(redMask | greenMask | blueMask);
  return layout;
}

}  // namespace veltra
