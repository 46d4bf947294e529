#pragma once
// The body shared by the picture decoders' fuzz targets. A clear Error is a correct answer; a
// crash, a sanitizer report or a hang is a fault, and so is a decoded picture outside the
// size cap or with a pixel the decoder never wrote (the raster's pixels are opaque).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include "host/error.h"
#include "slideshow/picture_decode.h"

namespace veltra::fuzz {

// A smaller cap than the program's keeps each run fast; the checks against it are the same.
inline constexpr int64_t kCap = int64_t{1} << 22;

// An odd screen, smaller than most inputs: the decoders that keep only a screen's part of
// a picture cut it at odd offsets.
inline constexpr Size kScreen{37, 23};

// decode(bytes, picture, cap, screen): screen is std::nullopt for the whole picture. A decoder
// that can keep a screen's part is run both ways.
template <typename Decode>
int checkDecoder(const char* name, Decode decode, const uint8_t* data, size_t size, bool keepsPart = false) {
  auto require = [name](bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s fuzz: %s\n", name, what);
    std::abort();
  };
  for (const std::optional<Size> screen : {std::optional<Size>{}, std::optional<Size>{kScreen}}) {
    if (screen && !keepsPart) break;
    PictureBuffer picture;
    try {
      decode({data, size}, picture, kCap, screen);
    } catch (const Error&) {
      return 0;
    }
    require(picture.width() >= 1 && picture.height() >= 1, "an empty picture");
    require(int64_t{picture.width()} * picture.height() <= kCap, "a picture above the cap");
    if (screen)
      require(picture.width() <= screen->width && picture.height() <= screen->height,
              "larger than the screen");
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        require(bitsOf(picture.row(y)[x]) >> 24 == 0xFF, "a pixel not opaque");
  }
  return 0;
}

}  // namespace veltra::fuzz
