// JPEG through libjpeg-turbo's TurboJPEG API, which keeps libjpeg's setjmp inside C: an
// error comes back as a return code and never jumps across our frames.
#include <turbojpeg.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string_view>

#include "host/error.h"
#include "slideshow/picture_decode.h"

namespace veltra {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the raster's 0xFFRRGGBB pixels are decoded as B, G, R, A bytes");

struct HandleCloser {
  void operator()(void* h) const { tjDestroy(h); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

[[noreturn]] void fail(tjhandle h) {
  std::string_view text = tjGetErrorStr2(h);
  // The API's own argument checks prefix the function's name; the user needs only the reason.
  if (const auto cut = text.find("(): "); cut != std::string_view::npos) text.remove_prefix(cut + 4);
  throw Error("Bad JPEG file: " + std::string(text));
}

// Whether the markers before the first scan include Adobe's APP14. CMYK files that carry it
// store their channels inverted (255 = no ink), as Adobe's applications write them.
bool hasAdobeMarker(std::span<const uint8_t> d) {
  size_t pos = 2;  // after SOI
  while (pos + 4 <= d.size()) {
    if (d[pos] != 0xFF) return false;
    const uint8_t marker = d[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return false;  // start of scan, end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      pos += 2;
      continue;
    }
    const size_t length = size_t{d[pos + 2]} << 8 | d[pos + 3];
    if (length < 2) return false;
    if (marker == 0xEE && length >= 14 && pos + 4 + 5 <= d.size() &&
        std::memcmp(d.data() + pos + 4, "Adobe", 5) == 0)
      return true;
    pos += 2 + length;
  }
  return false;
}

// CMYK (or YCCK decoded to CMYK) bytes to the raster's pixels, in place.
void cmykToNative(PictureBuffer& out, bool inverted) {
  for (int y = 0; y < out.height(); ++y) {
    uint32_t* row = out.row(y);
    for (int x = 0; x < out.width(); ++x) {
      uint8_t p[4];
      std::memcpy(p, row + x, 4);  // C, M, Y, K bytes as decoded
      uint32_t ch[4];
      for (int i = 0; i < 4; ++i) ch[i] = inverted ? p[i] : 255u - p[i];  // 255 = no ink
      auto mix = [&](uint32_t c) { return (c * ch[3] + 127) / 255; };
      row[x] = 0xFF000000u | mix(ch[0]) << 16 | mix(ch[1]) << 8 | mix(ch[2]);
    }
  }
}

}  // namespace

void decodeJpeg(std::span<const uint8_t> data, PictureBuffer& out, int64_t maxPixels) {
  Handle handle(tjInitDecompress());
  if (!handle) throw Error("The JPEG decoder cannot be started");
  tjhandle h = handle.get();
  if (data.size() > static_cast<size_t>(kMaxPictureFileBytes)) throw Error("Bad JPEG file: too large");
  const auto* buf = data.data();
  const auto size = static_cast<unsigned long>(data.size());
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  // Warnings (stray bytes before a marker) leave a usable header.
  if (tjDecompressHeader3(h, buf, size, &width, &height, &subsampling, &colorspace) != 0 &&
      tjGetErrorCode(h) != TJERR_WARNING)
    fail(h);
  if (width < 1 || height < 1) throw Error("Bad JPEG file: it has no picture size");
  if (width > kMaxPictureSide || height > kMaxPictureSide || int64_t{width} * height > maxPixels)
    throw Error("Picture too large: " + std::to_string(width) + " x " + std::to_string(height));

  const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
  out.resize(width, height);
  // Straight into the raster: its rows are contiguous, four bytes a pixel.
  auto* dst = reinterpret_cast<uint8_t*>(out.row(0));
  // A warning (a truncated file) still decodes every row, but the library also reports an
  // error that follows an earlier warning as a warning. So the last row is marked first: a
  // decode that stopped never wrote it. Decoded BGRA pixels are opaque, which the mark is not,
  // and CMYK output matching it byte for byte is not a picture worth showing.
  uint8_t* lastRow = dst + static_cast<size_t>(height - 1) * width * 4;
  auto mark = [](size_t i) { return static_cast<uint8_t>((i * 37 + 11) & 0x7F); };
  for (size_t i = 0; i < static_cast<size_t>(width) * 4; ++i) lastRow[i] = mark(i);
  // Progressive files with absurd scan counts are refused instead of decoding for minutes.
  const int flags = TJFLAG_LIMITSCANS;
  if (tjDecompress2(h, buf, size, dst, width, width * 4, height, cmyk ? TJPF_CMYK : TJPF_BGRA, flags) != 0) {
    bool lastRowWritten = false;
    for (size_t i = 0; i < static_cast<size_t>(width) * 4 && !lastRowWritten; ++i)
      lastRowWritten = lastRow[i] != mark(i);
    if (tjGetErrorCode(h) != TJERR_WARNING || !lastRowWritten) fail(h);
  }
  if (cmyk) cmykToNative(out, hasAdobeMarker(data));
}

}  // namespace veltra
