// JPEG through libjpeg(-turbo)'s own API, which can decode just the rows and columns the show
// keeps. libjpeg reports errors by calling error_exit, which must not return: ours longjmps
// back to a setjmp in one of the small step functions below. Those hold no C++ object with
// a destructor, and nothing between them and the library has one, so the jump skips no
// destructor; the step returns false and the caller throws our Error.
// clang-format off
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "host/error.h"
#include "slideshow/picture_decode.h"
#include "slideshow/picture_scale.h"

namespace veltra {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the raster's 0xFFRRGGBB pixels are decoded as B, G, R, A bytes");

// Progressive files with absurd scan counts are refused instead of decoding for minutes.
constexpr int kMaxScans = 500;

// Everything a decode shares with the library, in plain C types.
struct JpegSession {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errors;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
};

JpegSession& sessionOf(j_common_ptr cinfo) { return *static_cast<JpegSession*>(cinfo->client_data); }

void failStep(j_common_ptr cinfo) {
  JpegSession& s = sessionOf(cinfo);
  s.errors.format_message(cinfo, s.text);
  std::longjmp(s.jump, 1);
}

// Warnings (stray bytes, a truncated file) are not errors: the picture is still filled. The
// library's default would print them on stderr.
void ignoreMessage(j_common_ptr, int) {}

void limitScans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number <= kMaxScans) return;
  JpegSession& s = sessionOf(cinfo);
  std::snprintf(s.text, sizeof s.text, "Progressive JPEG image has more than %d scans", kMaxScans);
  std::longjmp(s.jump, 1);
}

// --- The steps. Each returns false when the library failed, with its text in s.text.

bool readHeader(JpegSession& s, const uint8_t* data, size_t size) {
  if (setjmp(s.jump)) return false;
  jpeg_mem_src(&s.cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&s.cinfo, TRUE);
  return true;
}

// Starts the decode and moves to the first column and row wanted. `x` and `width` come back
// widened to what the library decodes (a whole number of its column groups).
bool startRows(JpegSession& s, JDIMENSION* x, JDIMENSION* width, JDIMENSION firstRow) {
  if (setjmp(s.jump)) return false;
  jpeg_start_decompress(&s.cinfo);
  if (*x > 0 || *width < s.cinfo.output_width) jpeg_crop_scanline(&s.cinfo, x, width);
  if (firstRow > 0 && jpeg_skip_scanlines(&s.cinfo, firstRow) != firstRow) {
    std::snprintf(s.text, sizeof s.text, "rows missing");
    return false;
  }
  return true;
}

// Decodes the whole picture at the library's scale `eighths`/8.
bool startWhole(JpegSession& s, int eighths) {
  if (setjmp(s.jump)) return false;
  s.cinfo.scale_num = static_cast<unsigned int>(eighths);
  s.cinfo.scale_denom = 8;
  jpeg_start_decompress(&s.cinfo);
  return true;
}

bool readRow(JpegSession& s, uint8_t* row) {
  if (setjmp(s.jump)) return false;
  JSAMPROW rows[1] = {row};
  if (jpeg_read_scanlines(&s.cinfo, rows, 1) == 1) return true;
  std::snprintf(s.text, sizeof s.text, "rows missing");
  return false;
}

// --- C++ around the steps.

struct SessionCloser {
  void operator()(JpegSession* s) const {
    jpeg_destroy_decompress(&s->cinfo);
    delete s;
  }
};
using Session = std::unique_ptr<JpegSession, SessionCloser>;

Session openSession() {
  Session s(new JpegSession{});
  s->cinfo.err = jpeg_std_error(&s->errors);
  s->errors.error_exit = failStep;
  s->errors.emit_message = ignoreMessage;
  s->cinfo.client_data = s.get();
  // Creation itself can fail (out of memory); error_exit then jumps here.
  if (setjmp(s->jump)) throw Error("The JPEG decoder cannot be started");
  jpeg_create_decompress(&s->cinfo);
  s->progress.progress_monitor = limitScans;
  s->cinfo.progress = &s->progress;
  // A backstop under the explicit check below: the library refuses to go past this.
  s->cinfo.mem->max_memory_to_use = static_cast<long>(kMaxDecodeWorkBytes) + (16 << 20);
  return s;
}

[[noreturn]] void fail(const JpegSession& s) { throw Error("Bad JPEG file: " + std::string(s.text)); }

// The memory the library takes for the whole picture's coefficients: files with more than
// one scan (progressive, or one scan per colour) keep all of them until the last scan.
int64_t coefficientBytes(const jpeg_decompress_struct& c) {
  if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&c))) return 0;
  int64_t bytes = 0;
  for (int i = 0; i < c.num_components; ++i) {
    const jpeg_component_info& comp = c.comp_info[i];
    auto roundUp = [](int64_t n, int64_t m) { return m > 0 ? (n + m - 1) / m * m : n; };
    bytes += roundUp(comp.width_in_blocks, comp.h_samp_factor) *
             roundUp(comp.height_in_blocks, comp.v_samp_factor) * int64_t{sizeof(JBLOCK)};
  }
  return bytes;
}

// CMYK (or YCCK decoded to CMYK) bytes to the raster's pixels.
void cmykToNative(const uint8_t* cmyk, Pixel* out, int count, bool inverted) {
  for (int x = 0; x < count; ++x) {
    const uint8_t* p = cmyk + 4 * x;  // C, M, Y, K bytes as decoded
    uint32_t ch[4];
    for (int i = 0; i < 4; ++i) ch[i] = inverted ? p[i] : 255u - p[i];  // 255 = no ink
    auto mix = [&](uint32_t c) { return (c * ch[3] + 127) / 255; };
    out[x] = pixelOf(0xFF000000u | mix(ch[0]) << 16 | mix(ch[1]) << 8 | mix(ch[2]));
  }
}

// A decode whose header has been read and checked against the bounds, set to give the
// raster's pixels (or CMYK, converted row by row).
struct CheckedJpeg {
  Session s;
  int width = 0, height = 0;
  bool cmyk = false, inverted = false;
};

CheckedJpeg openChecked(std::span<const uint8_t> data, int64_t maxPixels) {
  if (data.size() > static_cast<size_t>(kMaxPictureFileBytes)) throw Error("Bad JPEG file: too large");
  if (data.empty()) throw Error("Bad JPEG file: Invalid argument");
  CheckedJpeg j{openSession()};
  jpeg_decompress_struct& c = j.s->cinfo;
  if (!readHeader(*j.s, data.data(), data.size())) fail(*j.s);
  j.width = static_cast<int>(c.image_width), j.height = static_cast<int>(c.image_height);
  if (j.width < 1 || j.height < 1) throw Error("Bad JPEG file: it has no picture size");
  if (j.width > kMaxPictureSide || j.height > kMaxPictureSide || int64_t{j.width} * j.height > maxPixels)
    throw Error("Picture too large: " + std::to_string(j.width) + " x " + std::to_string(j.height));
  if (coefficientBytes(c) > kMaxDecodeWorkBytes)
    throw Error("Picture needs too much memory to decode: " + std::to_string(j.width) + " x " +
                std::to_string(j.height));

  j.cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
  // Adobe's applications store CMYK inverted (255 = no ink) and mark the file with APP14.
  j.inverted = c.saw_Adobe_marker;
  c.out_color_space = j.cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  return j;
}

}  // namespace

void decodeJpeg(std::span<const uint8_t> data, PictureBuffer& out, int64_t maxPixels,
                std::optional<Size> screen) {
  CheckedJpeg j = openChecked(data, maxPixels);
  Session& s = j.s;
  const jpeg_decompress_struct& c = s->cinfo;
  const int width = j.width, height = j.height;
  const bool cmyk = j.cmyk, inverted = j.inverted;

  const PictureRect keep = screen ? keptPart(width, height, *screen) : PictureRect{0, 0, width, height};
  // The library's crop and skip may treat the pixels at their edges differently from a whole
  // decode (upsampling and smoothing look at neighbouring blocks), so it decodes a margin of
  // two column groups (rows groups) around the part kept, and the margin is dropped here.
  const int margin = 2 * 8 * std::max(c.max_h_samp_factor, c.max_v_samp_factor);
  JDIMENSION x = static_cast<JDIMENSION>(std::max(0, keep.x - margin));
  JDIMENSION decodedWidth = static_cast<JDIMENSION>(std::min(width, keep.x + keep.width + margin)) - x;
  const int firstRow = std::max(0, keep.y - margin);
  if (!startRows(*s, &x, &decodedWidth, static_cast<JDIMENSION>(firstRow))) fail(*s);
  const int skipColumns = keep.x - static_cast<int>(x);
  if (skipColumns < 0 || skipColumns + keep.width > static_cast<int>(decodedWidth))
    throw Error("Bad JPEG file: the decoder did not give the columns asked for");

  out.resize(keep.width, keep.height);
  std::vector<uint8_t> row(static_cast<size_t>(decodedWidth) * 4);
  for (int y = firstRow; y < keep.y + keep.height; ++y) {
    if (!readRow(*s, row.data())) fail(*s);
    if (y < keep.y) continue;
    Pixel* dst = out.row(y - keep.y);
    const uint8_t* src = row.data() + static_cast<size_t>(skipColumns) * 4;
    if (cmyk)
      cmykToNative(src, dst, keep.width, inverted);
    else
      std::memcpy(dst, src, static_cast<size_t>(keep.width) * 4);
  }
}

void decodeJpegToFit(std::span<const uint8_t> data, PictureBuffer& out, Size screen, int64_t maxPixels) {
  CheckedJpeg j = openChecked(data, maxPixels);
  const Size fitted = fittedSize(j.width, j.height, screen);
  if (fitted == Size{j.width, j.height}) return decodeJpeg(data, out, maxPixels);
  Session& s = j.s;
  if (!startWhole(*s, jpegScaleEighths({j.width, j.height}, fitted))) fail(*s);
  const Size decoded{static_cast<int>(s->cinfo.output_width), static_cast<int>(s->cinfo.output_height)};
  if (decoded.width < fitted.width || decoded.height < fitted.height)
    throw Error("Bad JPEG file: the decoder gave a smaller picture than asked for");
  AreaScaler scaler(decoded, fitted, out);
  // BGRA rows are the raster's pixels (little-endian, checked above) and are decoded in
  // place; CMYK rows are converted into them.
  std::vector<Pixel> pixels(static_cast<size_t>(decoded.width));
  std::vector<uint8_t> cmykRow(j.cmyk ? static_cast<size_t>(decoded.width) * 4 : 0);
  uint8_t* target = j.cmyk ? cmykRow.data() : reinterpret_cast<uint8_t*>(pixels.data());
  for (int y = 0; y < decoded.height; ++y) {
    if (!readRow(*s, target)) fail(*s);
    if (j.cmyk) cmykToNative(cmykRow.data(), pixels.data(), decoded.width, j.inverted);
    scaler.addRow(pixels.data());
  }
}

}  // namespace veltra
