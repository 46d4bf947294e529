#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "host/bitmap.h"

namespace veltra {

// The largest picture the show decodes (a 67-megapixel photo still loads); a bigger one is
// refused before any pixel memory is taken, so a hostile header cannot exhaust memory.
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;
// The largest picture file read into memory.
inline constexpr int64_t kMaxPictureFileBytes = int64_t{512} << 20;

// Decoders over bytes in memory. Each replaces `out` with the picture at its own size, or
// throws Error with a clear text; they never read outside `data`. On an error `out` holds
// no useful picture.
void decodeBmp(std::span<const uint8_t> data, Bitmap& out, int64_t maxPixels = kMaxPicturePixels);
// Baseline, progressive, greyscale, CMYK and YCCK JPEGs. A truncated file gives what was
// decoded before the end (a warning, not an error).
void decodeJpeg(std::span<const uint8_t> data, Bitmap& out, int64_t maxPixels = kMaxPicturePixels);

enum class PictureFormat { Bmp, Jpeg, Unknown };
// By the file's extension, in any letter case: .bmp; .jpg, .jpeg, .jpe, .jfif.
PictureFormat pictureFormatOf(const std::string& path);

// Reads the file and decodes it by its extension.
void loadPicture(const std::string& path, Bitmap& out);

}  // namespace veltra
