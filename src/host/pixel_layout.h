#pragma once
#include <cstdint>
#include <optional>

namespace veltra {

// How a display wants the raster's pixels (0xFFRRGGBB words, 32 bits a pixel): where its
// red, green and blue bytes go, and what the bits outside the three take (alpha on a 32-bit
// visual: opaque). A window made in another program's window takes that window's visual,
// which need not be the root's.
struct PixelLayout {
  int depth = 24;
  int redShift = 16, greenShift = 8, blueShift = 0;
  uint32_t rest = 0xFF000000u;  // the bits outside the three channels, set

  // The raster's own words go as they are.
  bool asOurs() const { return redShift == 16 && greenShift == 8 && blueShift == 0; }
  uint32_t convert(uint32_t ours) const {
    return (((ours >> 16) & 0xFF) << redShift) | (((ours >> 8) & 0xFF) << greenShift) |
           ((ours & 0xFF) << blueShift) | rest;
  }
  // A row converted into `out` (which may be `in`).
  void convertRow(const uint32_t* in, uint32_t* out, int n) const;
};

// The layout of a true-colour visual of depth 24 or 32 stored 32 bits a pixel, whose masks
// are whole bytes in any order; none for anything else (palettes, 16-bit, 10-bit channels).
std::optional<PixelLayout> pixelLayoutOf(int depth, int bitsPerPixel, bool trueColor, uint32_t redMask,
                                         uint32_t greenMask, uint32_t blueMask);

}  // namespace veltra
