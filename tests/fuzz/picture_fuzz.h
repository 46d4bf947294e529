#pragma once
// The body shared by the picture decoders' fuzz targets. A clear Error is a correct answer; a
// crash, a sanitizer report or a hang is a fault, and so is a decoded picture outside the
// size cap or with a pixel the decoder never wrote (the raster's pixels are opaque).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "host/error.h"
#include "slideshow/picture_decode.h"

namespace veltra::fuzz {

// A smaller cap than the program's keeps each run fast; the checks against it are the same.
inline constexpr int64_t kCap = int64_t{1} << 22;

template <typename Decode>
int checkDecoder(const char* name, Decode decode, const uint8_t* data, size_t size) {
  auto require = [name](bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s fuzz: %s\n", name, what);
    std::abort();
  };
  PictureBuffer picture;
  try {
    decode({data, size}, picture, kCap);
  } catch (const Error&) {
    return 0;
  }
  require(picture.width() >= 1 && picture.height() >= 1, "an empty picture");
  require(int64_t{picture.width()} * picture.height() <= kCap, "a picture above the cap");
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) require(picture.row(y)[x] >> 24 == 0xFF, "a pixel not opaque");
  return 0;
}

}  // namespace veltra::fuzz
