// PNG through libpng. libpng reports errors by longjmp to the setjmp of the caller; as with
// JPEG, the setjmp sits in small step functions that hold no C++ object with a destructor, so
// the jump skips none; a failed step returns false and the caller throws our Error.
#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "host/error.h"
#include "slideshow/picture_decode.h"

namespace veltra {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the raster's 0xFFRRGGBB pixels are decoded as B, G, R, A bytes");

// The largest chunk libpng may take into memory (text, colour profiles).
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{8} << 20;
// The largest block libpng may allocate at all: a chunk, or a row of the widest picture at
// 16 bits a channel with its filter byte and slack. The chunk limit above is not checked by
// every chunk's reader (a suggested palette claiming 1.9 GB in a 100-byte file was
// allocated and cleared whole), so the allocator refuses what no good file needs; libpng
// then reports the chunk as damaged.
constexpr png_alloc_size_t kMaxAllocationBytes = kMaxChunkBytes + png_alloc_size_t{kMaxPictureSide} * 8 + 4096;

png_voidp boundedMalloc(png_structp, png_alloc_size_t bytes) {
  return bytes <= kMaxAllocationBytes ? std::malloc(bytes) : nullptr;
}

void plainFree(png_structp, png_voidp p) { std::free(p); }

struct PngSession {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const uint8_t* data = nullptr;
  size_t size = 0, pos = 0;
  char text[200] = {};
};

PngSession& sessionOf(png_structp png) { return *static_cast<PngSession*>(png_get_error_ptr(png)); }

void failStep(png_structp png, png_const_charp message) {
  PngSession& s = sessionOf(png);
  std::snprintf(s.text, sizeof s.text, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

// Warnings (a damaged ancillary chunk) leave a usable picture; libpng would print them.
void ignoreWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, size_t count) {
  auto& s = *static_cast<PngSession*>(png_get_io_ptr(png));
  if (count > s.size - s.pos) png_error(png, "Premature end of PNG file");
  std::memcpy(out, s.data + s.pos, count);
  s.pos += count;
}

// --- The steps. Each returns false when libpng failed, with its text in s.text.

bool readHeader(PngSession& s) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_read_fn(s.png, &s, readBytes);
  png_set_user_limits(s.png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_malloc_max(s.png, kMaxChunkBytes);
  png_read_info(s.png, s.info);
  return true;
}

// Every colour type and depth to 8-bit B, G, R, A; returns the number of passes.
bool setRowFormat(PngSession& s, int* passes) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_expand(s.png);  // palette to RGB, grey below 8 bits to 8, the transparent colour to alpha
  png_set_scale_16(s.png);
  png_set_gray_to_rgb(s.png);
  png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(s.png);
  *passes = png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  return true;
}

bool readRow(PngSession& s, uint8_t* row) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_read_row(s.png, row, nullptr);
  return true;
}

// --- C++ around the steps.

struct SessionCloser {
  void operator()(PngSession* s) const {
    png_destroy_read_struct(&s->png, s->info ? &s->info : nullptr, nullptr);
    delete s;
  }
};
using Session = std::unique_ptr<PngSession, SessionCloser>;

[[noreturn]] void fail(const PngSession& s) { throw Error("Bad PNG file: " + std::string(s.text)); }

// B, G, R, A bytes to the raster's opaque pixels: what is transparent is shown over black.
void bgraToNative(const uint8_t* bgra, Pixel* out, int count) {
  for (int x = 0; x < count; ++x) {
    const uint8_t* p = bgra + 4 * x;
    const uint32_t a = p[3];
    auto over = [a](uint32_t c) { return (c * a + 127) / 255; };
    out[x] = pixelOf(0xFF000000u | over(p[2]) << 16 | over(p[1]) << 8 | over(p[0]));
  }
}

}  // namespace

void decodePng(std::span<const uint8_t> data, PictureBuffer& out, int64_t maxPixels,
               std::optional<Size> screen) {
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) throw Error("Bad PNG file: not a PNG file");
  Session s(new PngSession{});
  s->data = data.data();
  s->size = data.size();
  s->pos = 8;
  s->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, s.get(), failStep, ignoreWarning, nullptr, boundedMalloc,
                                    plainFree);
  if (!s->png) throw Error("The PNG decoder cannot be started");
  s->info = png_create_info_struct(s->png);
  if (!s->info) throw Error("The PNG decoder cannot be started");
  png_set_sig_bytes(s->png, 8);
  if (!readHeader(*s)) fail(*s);
  const int width = static_cast<int>(png_get_image_width(s->png, s->info));
  const int height = static_cast<int>(png_get_image_height(s->png, s->info));
  if (width < 1 || height < 1) throw Error("Bad PNG file: it has no picture size");
  if (width > kMaxPictureSide || height > kMaxPictureSide || int64_t{width} * height > maxPixels)
    throw Error("Picture too large: " + std::to_string(width) + " x " + std::to_string(height));
  int passes = 1;
  if (!setRowFormat(*s, &passes)) fail(*s);
  if (png_get_rowbytes(s->png, s->info) != static_cast<size_t>(width) * 4)
    throw Error("Bad PNG file: unexpected row format");

  const PictureRect keep = screen ? keptPart(width, height, *screen) : PictureRect{0, 0, width, height};
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  // An interlaced picture arrives in seven passes over the whole height; every pass adds to
  // the rows already there, so the kept rows stay whole-width until the last pass. A plain
  // one arrives row by row: one row at a time, and nothing below the kept rows is read.
  const bool interlaced = passes > 1;
  if (interlaced && static_cast<int64_t>(rowBytes) * keep.height > kMaxDecodeWorkBytes)
    throw Error("Picture needs too much memory to decode: " + std::to_string(width) + " x " +
                std::to_string(height));
  std::vector<uint8_t> kept(interlaced ? rowBytes * static_cast<size_t>(keep.height) : 0);
  std::vector<uint8_t> scratch(rowBytes);
  out.resize(keep.width, keep.height);
  for (int pass = 0; pass < passes; ++pass) {
    const int rows = interlaced ? height : keep.y + keep.height;
    for (int y = 0; y < rows; ++y) {
      const bool wanted = y >= keep.y && y < keep.y + keep.height;
      uint8_t* row =
          interlaced && wanted ? kept.data() + rowBytes * static_cast<size_t>(y - keep.y) : scratch.data();
      if (!readRow(*s, row)) fail(*s);
      if (!interlaced && wanted)
        bgraToNative(row + 4 * static_cast<size_t>(keep.x), out.row(y - keep.y), keep.width);
    }
  }
  if (interlaced)
    for (int y = 0; y < keep.height; ++y)
      bgraToNative(kept.data() + rowBytes * static_cast<size_t>(y) + 4 * static_cast<size_t>(keep.x),
                   out.row(y), keep.width);
}

}  // namespace veltra
