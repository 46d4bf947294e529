#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "host/color.h"
#include "host/geometry.h"
#include "settings/extension_file.h"

namespace veltra {

// The largest picture the show decodes (a 67-megapixel photo still loads); a bigger one is
// refused before any pixel memory is taken, so a hostile header cannot exhaust memory.
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;
inline constexpr int kMaxPictureSide = 32767;
// The largest picture file read into memory.
inline constexpr int64_t kMaxPictureFileBytes = int64_t{512} << 20;
// The most a decoder may hold besides the pixels it returns: a progressive JPEG keeps every
// coefficient of the whole picture until its last scan, whatever part is shown. This admits
// a 24-megapixel progressive photo with half-size colour (72 MB); a bigger one, or a
// truncated header that merely claims a huge size, is refused before the memory is taken.
inline constexpr int64_t kMaxDecodeWorkBytes = int64_t{128} << 20;

// The part of a picture the show keeps on a screen: on an axis where the picture is larger
// than the screen, its middle screen-sized part (the offset truncated toward zero); on an
// axis where it fits, all of it.
struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PictureRect&) const = default;
};
PictureRect keptPart(int pictureWidth, int pictureHeight, Size screen);

// A decoded picture in the raster's pixel layout (0xFFRRGGBB, rows contiguous). Large ones
// live in memory mapped for huge pages: a photo's 100 MB are then touched for the first time
// in a few milliseconds instead of a few hundred (one fault per 2 MB instead of per 4 KB).
// Frees a PictureBuffer's pixels the way they were taken.
struct PixelRelease {
  size_t bytes = 0;
  void operator()(Pixel* p) const;
};

class PictureBuffer {
 public:
  PictureBuffer() = default;
  PictureBuffer(const PictureBuffer&) = delete;
  PictureBuffer& operator=(const PictureBuffer&) = delete;

  // New size; the pixels are undefined until written.
  void resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  Pixel* row(int y) { return pixels_.get() + static_cast<int64_t>(y) * width_; }
  const Pixel* row(int y) const { return pixels_.get() + static_cast<int64_t>(y) * width_; }
  // The colour of a pixel (R + 256 G + 65536 B), kNoPixel outside.
  Color pixel(int x, int y) const;
  void swap(PictureBuffer& other) noexcept {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(pixels_, other.pixels_);
  }

 private:
  int width_ = 0, height_ = 0;
  std::unique_ptr<Pixel, PixelRelease> pixels_;
};

// Decoders over bytes in memory. Each replaces `out` with the picture at its own size, or
// throws Error with a clear text; they never read outside `data`. On an error `out` holds
// no useful picture.
void decodeBmp(std::span<const uint8_t> data, PictureBuffer& out, int64_t maxPixels = kMaxPicturePixels);
// Baseline, progressive, greyscale, CMYK and YCCK JPEGs. A truncated file gives what was
// decoded before the end (a warning, not an error). With a screen, only keptPart of the
// picture on that screen is decoded into `out`, pixel for pixel as in the whole picture;
// maxPixels still caps the whole picture's size.
void decodeJpeg(std::span<const uint8_t> data, PictureBuffer& out, int64_t maxPixels = kMaxPicturePixels,
                std::optional<Size> screen = std::nullopt);

// The whole picture scaled down to fit the screen (fittedSize, by area averaging). The
// library decodes it at the smallest of its scales (1/8 to 8/8) that still gives at least
// that size, so what is held besides the result is a few rows, not the whole picture.
void decodeJpegToFit(std::span<const uint8_t> data, PictureBuffer& out, Size screen,
                     int64_t maxPixels = kMaxPicturePixels);

// Every colour type, depth and interlacing of PNG; transparent parts are shown over black. A
// truncated or damaged file is refused. With a screen, only keptPart of the picture on that
// screen is kept in memory (a plain file is read no further than its last kept row).
void decodePng(std::span<const uint8_t> data, PictureBuffer& out, int64_t maxPixels = kMaxPicturePixels,
               std::optional<Size> screen = std::nullopt);

enum class PictureFormat { Bmp, Jpeg, Png, Unknown };
// By the file's extension, in any letter case: .bmp; .jpg, .jpeg, .jpe, .jfif; .png.
PictureFormat pictureFormatOf(const std::string& path);

// Reads the file and decodes it by its extension; with a screen, what is shown on it: at its
// own size only the part kept on it, to fit the screen the whole picture scaled down.
void loadPicture(const std::string& path, PictureBuffer& out, std::optional<Size> screen = std::nullopt,
                 PictureSize size = PictureSize::Own);

}  // namespace veltra
