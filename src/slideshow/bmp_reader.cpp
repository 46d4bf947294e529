// Our own BMP reader: the variants users have (palettes, 16/24/32 bit, bit fields, RLE,
// every common header), with every read checked against the end of the data.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "host/error.h"
#include "slideshow/picture_decode.h"

namespace veltra {

namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;
constexpr size_t kFileHeaderSize = 14;

// Throws rather than returns, so a caller may go on as if its check had passed; the callers add
// only the reason.
[[noreturn]] void fail(const std::string& what) { throw Error("Bad BMP file: " + what); }

// Little-endian reads that refuse to look past the data.
class Bytes {
 public:
  explicit Bytes(std::span<const uint8_t> data) : data_(data) {}
  size_t size() const { return data_.size(); }
  // Testing offset first keeps the subtraction from wrapping, and never forming offset + count
  // keeps that sum from overflowing. With 100 bytes, offset 98 takes a count of 2 but not 3.
  bool has(uint64_t offset, uint64_t count) const {
    return offset <= data_.size() && count <= data_.size() - offset;
  }
  // The pointer is good for exactly count bytes, so one call can vouch for a whole block that the
  // row decoders then walk without further checks.
  const uint8_t* at(uint64_t offset, uint64_t count) const {
    if (!has(offset, count)) fail("the file is truncated");
    return data_.data() + offset;
  }
  uint16_t u16(uint64_t offset) const {
    const uint8_t* p = at(offset, 2);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
  }
  uint32_t u32(uint64_t offset) const {
    const uint8_t* p = at(offset, 4);
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }

 private:
  std::span<const uint8_t> data_;
};

// Each argument must already be within 0..255, since a larger one would spill into the
// neighbouring channel. The top byte is fixed at 0xFF.
constexpr Pixel native(uint32_t r, uint32_t g, uint32_t b) {
  return pixelOf(0xFF000000u | r << 16 | g << 8 | b);
}

// One colour channel of a bit-field pixel, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;  // the largest value the field holds

  // A zero mask leaves max at 0, which makes the channel read as 0. Otherwise 0x03E0 gives shift 5
  // and max 31. A field without gaps is all ones after the shift, so max & (max + 1) is 0; a
  // shifted 5 (binary 101) leaves 4 and is refused.
  static Channel of(uint32_t mask) {
    Channel c;
    if (mask == 0) return c;
    c.mask = mask;
    c.shift = std::countr_zero(mask);
    c.max = mask >> c.shift;
    if ((c.max & (c.max + 1)) != 0) fail("its colour masks are not contiguous");
    return c;
  }
  // Adding max / 2 rounds to the nearest value: in a 5-bit field 16 becomes (4080 + 15) / 31 =
  // 132, and 31 becomes 255. The product needs 64 bits because a mask may span the whole pixel.
  uint32_t operator()(uint32_t pixel) const {
    if (max == 0) return 0;
    const uint64_t v = (pixel & mask) >> shift;
    return static_cast<uint32_t>((v * 255 + max / 2) / max);
  }
};

// Filled by readHeader and constant afterwards. The height is kept positive with its sign moved to
// topDown, and offsets count from the start of the file.
struct Header {
  int64_t width = 0, height = 0;
  bool topDown = false;
  int bitCount = 0;
  uint32_t compression = kRgb;
  uint32_t colorsUsed = 0;
  size_t headerSize = 0;
  size_t paletteOffset = 0;  // where the colour table (or nothing) begins
  size_t paletteEntrySize = 4;
  uint32_t masks[3] = {0, 0, 0};
  uint64_t dataOffset = 0;
};

// Top-down RLE is refused here, which lets decodeRle place its rows from the bottom without
// looking at topDown.
bool validCombination(const Header& h) {
  switch (h.compression) {
    case kRgb:
      return h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16 || h.bitCount == 24 ||
             h.bitCount == 32;
    case kRle8:
      return h.bitCount == 8 && !h.topDown;
    case kRle4:
      return h.bitCount == 4 && !h.topDown;
    case kBitfields:
    case kAlphaBitfields:
      return h.bitCount == 16 || h.bitCount == 32;
    default:
      return false;
  }
}

// Masks are stored in red, green, blue order, the order in which decodeFieldRow passes its
// channels on. Without bit fields, 16-bit pixels get five bits per channel and deeper ones get
// eight.
void readMasks(const Bytes& b, Header& h) {
  const bool fields = h.compression == kBitfields || h.compression == kAlphaBitfields;
  if (!fields) {
    if (h.bitCount == 16) {
      h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
    } else {
      h.masks[0] = 0xFF0000, h.masks[1] = 0x00FF00, h.masks[2] = 0x0000FF;
    }
    return;
  }
  // The 40-byte header keeps its masks right after it; the longer ones hold them inside.
  const size_t at = kFileHeaderSize + 40;
  for (int i = 0; i < 3; ++i) h.masks[i] = b.u32(at + 4 * i);
  // Three or four 32-bit masks follow the short header, so 54 becomes 66 or 70. decodeBmp uses the
  // result as the earliest place pixel data may begin.
  if (h.headerSize == 40) h.paletteOffset += h.compression == kAlphaBitfields ? 16 : 12;
  const uint64_t limit = h.bitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  for (uint32_t m : h.masks)
    if (m > limit) fail("its colour masks exceed the pixel size");
}

Header readHeader(const Bytes& b, int64_t maxPixels) {
  // The size test comes first so that a very short file is reported as no BMP instead of a
  // truncated one.
  if (b.size() < kFileHeaderSize + 4 || b.at(0, 2)[0] != 'B' || b.at(0, 2)[1] != 'M')
    throw Error("Not a BMP file");
  Header h;
  h.dataOffset = b.u32(10);
  h.headerSize = b.u32(kFileHeaderSize);
  switch (h.headerSize) {
    case 12:
      // This header has 16-bit unsigned sizes and no compression or colour count, so those fields
      // keep their defaults and the rows are bottom-up.
      h.width = b.u16(18);
      h.height = b.u16(20);
      h.bitCount = b.u16(24);
      h.paletteEntrySize = 3;
      if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24)
        fail("unsupported bit count " + std::to_string(h.bitCount));
      break;
    case 40:
    case 52:
    case 56:
    case 108:
    case 124: {
      h.width = static_cast<int32_t>(b.u32(18));
      // Widened to 64 bits before the sign is dropped, because negating -2147483648 would overflow
      // 32 bits.
      const int64_t height = static_cast<int32_t>(b.u32(22));
      h.topDown = height < 0;
      h.height = height < 0 ? -height : height;
      h.bitCount = b.u16(28);
      h.compression = b.u32(30);
      h.colorsUsed = b.u32(46);
      break;
    }
    default:
      fail("unsupported header size " + std::to_string(h.headerSize));
  }
  if (!b.has(kFileHeaderSize, h.headerSize)) fail("the file is truncated");
  if (h.width < 1 || h.height < 1) fail("it has no pixels");
  // Checked before decodeBmp sizes the output, so a header claiming a huge picture is turned away
  // before memory is taken for it.
  if (h.width > kMaxPictureSide || h.height > kMaxPictureSide || h.width * h.height > maxPixels)
    throw Error("Picture too large: " + std::to_string(h.width) + " x " + std::to_string(h.height));
  if (!validCombination(h))
    fail("unsupported format (" + std::to_string(h.bitCount) + " bits, compression " +
         std::to_string(h.compression) + ")");
  h.paletteOffset = kFileHeaderSize + h.headerSize;
  // Indexed pictures keep zero masks; their colours come from the palette instead.
  if (h.bitCount > 8) readMasks(b, h);
  return h;
}

// The colour table, always 256 entries: indices past the file's table read as black.
std::array<Pixel, 256> readPalette(const Bytes& b, const Header& h) {
  std::array<Pixel, 256> palette;
  palette.fill(native(0, 0, 0));
  const uint32_t full = 1u << h.bitCount;
  // A count of 0 means a full table, and a larger one is cut to what the bits can index: 300
  // colours at 8 bits become 256, while 0 at 4 bits becomes 16.
  const uint32_t count = (h.colorsUsed == 0 || h.headerSize == 12) ? full : std::min(h.colorsUsed, full);
  const uint8_t* p = b.at(h.paletteOffset, uint64_t{count} * h.paletteEntrySize);
  // Entries are stored blue, green, red; a fourth byte, where there is one, is skipped by the
  // step.
  for (uint32_t i = 0; i < count; ++i, p += h.paletteEntrySize) palette[i] = native(p[2], p[1], p[0]);
  return palette;
}

void decodeIndexedRow(const uint8_t* src, Pixel* dst, int width, int bits,
                      const std::array<Pixel, 256>& palette) {
  const int perByte = 8 / bits;
  const uint32_t mask = (1u << bits) - 1;
  for (int x = 0; x < width; ++x) {
    // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0; at
    // 1 bit, x = 0 shifts by 7.
    const int shift = 8 - bits * (x % perByte + 1);
    dst[x] = palette[(src[x / perByte] >> shift) & mask];
  }
}

void decodeFieldRow(const uint8_t* src, Pixel* dst, int width, int bits, const Channel (&ch)[3]) {
  for (int x = 0; x < width; ++x) {
    uint32_t p;
    if (bits == 16) {
      p = uint32_t{src[2 * x]} | uint32_t{src[2 * x + 1]} << 8;
    } else {
      const uint8_t* q = src + 4 * x;
      p = uint32_t{q[0]} | uint32_t{q[1]} << 8 | uint32_t{q[2]} << 16 | uint32_t{q[3]} << 24;
    }
    dst[x] = native(ch[0](p), ch[1](p), ch[2](p));
  }
}

void decodeUncompressed(const Bytes& b, const Header& h, PictureBuffer& out) {
  const int width = static_cast<int>(h.width), height = static_cast<int>(h.height);
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, giving a stride of 12 but only 9
  // bytes in lastRow.
  const uint64_t stride = (uint64_t(h.width) * h.bitCount + 31) / 32 * 4;
  const uint64_t lastRow = (uint64_t(h.width) * h.bitCount + 7) / 8;
  // The last row may lack its padding; everything else must be there.
  const uint8_t* data = b.at(h.dataOffset, stride * (h.height - 1) + lastRow);
  std::array<Pixel, 256> palette{};
  if (h.bitCount <= 8) palette = readPalette(b, h);
  const Channel ch[3] = {Channel::of(h.masks[0]), Channel::of(h.masks[1]), Channel::of(h.masks[2])};
  for (int r = 0; r < height; ++r) {
    const uint8_t* src = data + stride * r;
    // Unless the header says top-down, the first row in the file is the bottom row of the picture.
    Pixel* dst = out.row(h.topDown ? r : height - 1 - r);
    if (h.bitCount <= 8) {
      decodeIndexedRow(src, dst, width, h.bitCount, palette);
    } else if (h.bitCount == 24) {
      for (int x = 0; x < width; ++x) dst[x] = native(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
    } else {
      decodeFieldRow(src, dst, width, h.bitCount, ch);
    }
  }
}

// RLE8 and RLE4: runs, end-of-line, delta and literal groups, bottom-up. Pixels that no
// instruction reaches stay black; pixels beyond the right edge are dropped.
void decodeRle(const Bytes& b, const Header& h, PictureBuffer& out) {
  const auto palette = readPalette(b, h);
  const bool four = h.compression == kRle4;
  uint64_t pos = h.dataOffset;
  int64_t x = 0, y = 0;
  // x moves on even when nothing is drawn, so an overlong run stays beyond the edge instead of
  // wrapping into the next row.
  auto put = [&](uint8_t index) {
    if (x < h.width && y < h.height) out.row(static_cast<int>(h.height - 1 - y))[x] = palette[index];
    ++x;
  };
  // Every pass consumes at least two bytes or throws, so the loop ends even without an end marker;
  // filling the last row's end-of-line also stops it.
  while (y < h.height) {
    const uint8_t* op = b.at(pos, 2);
    pos += 2;
    const uint8_t count = op[0], value = op[1];
    if (count > 0) {
      // In RLE4 the two nibbles alternate, high first: count 5 with value 0x12 draws 1, 2, 1, 2,
      // 1.
      for (int i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
    } else if (value == 0) {
      x = 0, ++y;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      const uint8_t* d = b.at(pos, 2);
      pos += 2;
      // A delta only moves the position, right and up the picture, and draws nothing on the way.
      x += d[0], y += d[1];
    } else {
      // Here value is a pixel count of 3 or more. Five RLE4 pixels take 3 bytes, and pos then
      // advances by 4.
      const uint64_t bytes = four ? (value + 1) / 2 : value;
      const uint8_t* lit = b.at(pos, bytes);
      for (int i = 0; i < value; ++i) put(four ? (i % 2 == 0 ? lit[i / 2] >> 4 : lit[i / 2] & 0x0F) : lit[i]);
      pos += bytes + (bytes & 1);  // literal groups are padded to a 16-bit boundary
    }
  }
}

}  // namespace

// The header is validated in full before out is resized, so a rejected header leaves out
// untouched, while a failure in the pixel data leaves it resized and perhaps partly drawn.
void decodeBmp(std::span<const uint8_t> data, PictureBuffer& out, int64_t maxPixels) {
  const Bytes b(data);
  const Header h = readHeader(b, maxPixels);
  if (h.dataOffset < h.paletteOffset || h.dataOffset >= b.size()) fail("its pixel data offset is wrong");
  out.resize(static_cast<int>(h.width), static_cast<int>(h.height));
  if (h.compression == kRle8 || h.compression == kRle4) {
    // RLE data may skip pixels, so black is laid down first; the uncompressed path writes every
    // pixel and needs no fill.
    for (int y = 0; y < out.height(); ++y) std::fill_n(out.row(y), out.width(), native(0, 0, 0));
    decodeRle(b, h, out);
  } else {
    decodeUncompressed(b, h, out);
  }
}

}  // namespace veltra
