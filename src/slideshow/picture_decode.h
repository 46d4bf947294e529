#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "host/color.h"

namespace veltra {

// The largest picture the show decodes (a 67-megapixel photo still loads); a bigger one is
// refused before any pixel memory is taken, so a hostile header cannot exhaust memory.
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;
inline constexpr int kMaxPictureSide = 32767;
// The largest picture file read into memory.
inline constexpr int64_t kMaxPictureFileBytes = int64_t{512} << 20;

// A decoded picture in the raster's pixel layout (0xFFRRGGBB, rows contiguous). Large ones
// live in memory mapped for huge pages: a photo's 100 MB are then touched for the first time
// in a few milliseconds instead of a few hundred (one fault per 2 MB instead of per 4 KB).
// Frees a PictureBuffer's pixels the way they were taken.
struct PixelRelease {
  size_t bytes = 0;
  void operator()(uint32_t* p) const;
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
  uint32_t* row(int y) { return pixels_.get() + static_cast<int64_t>(y) * width_; }
  const uint32_t* row(int y) const { return pixels_.get() + static_cast<int64_t>(y) * width_; }
  // The colour of a pixel (R + 256 G + 65536 B), kNoPixel outside.
  Color pixel(int x, int y) const;

 private:
  int width_ = 0, height_ = 0;
  std::unique_ptr<uint32_t, PixelRelease> pixels_;
};

// Decoders over bytes in memory. Each replaces `out` with the picture at its own size, or
// throws Error with a clear text; they never read outside `data`. On an error `out` holds
// no useful picture.
void decodeBmp(std::span<const uint8_t> data, PictureBuffer& out, int64_t maxPixels = kMaxPicturePixels);
// Baseline, progressive, greyscale, CMYK and YCCK JPEGs. A truncated file gives what was
// decoded before the end (a warning, not an error).
void decodeJpeg(std::span<const uint8_t> data, PictureBuffer& out, int64_t maxPixels = kMaxPicturePixels);

enum class PictureFormat { Bmp, Jpeg, Unknown };
// By the file's extension, in any letter case: .bmp; .jpg, .jpeg, .jpe, .jfif.
PictureFormat pictureFormatOf(const std::string& path);

// Reads the file and decodes it by its extension.
void loadPicture(const std::string& path, PictureBuffer& out);

}  // namespace veltra
