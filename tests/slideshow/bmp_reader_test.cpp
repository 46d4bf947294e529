#include <gtest/gtest.h>

#include "host/error.h"
#include "picture_fixtures.h"
#include "slideshow/picture_decode.h"

namespace veltra::test {
namespace {

// A 5 x 3 picture (odd width: every row needs padding) over four palette colours.
constexpr int kW = 5, kH = 3;
const std::vector<Color> kPalette = {rgb(0, 0, 0), rgb(255, 0, 0), rgb(0, 255, 255), rgb(255, 255, 255)};
int indexAt(int x, int y) { return (x + 2 * y) % 4; }
Color colorAt(int x, int y) { return kPalette[indexAt(x, y)]; }

Color pixelOf(const PictureBuffer& b, int x, int y) { return b.pixel(x, y); }

void expectPicture(const PictureBuffer& b, const std::function<Color(int, int)>& expected, int w = kW,
                   int h = kH) {
  ASSERT_EQ(b.width(), w);
  ASSERT_EQ(b.height(), h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(pixelOf(b, x, y), expected(x, y)) << "at " << x << "," << y;
}

BmpSpec paletted(int bits, uint32_t headerSize = 40) {
  BmpSpec s;
  s.headerSize = headerSize;
  s.width = kW;
  s.height = kH;
  s.bitCount = static_cast<uint16_t>(bits);
  s.palette = kPalette;
  if (bits == 1) s.palette.resize(2);
  if (bits > 1 && headerSize != 12) s.palette.resize(size_t{1} << bits, rgb(9, 9, 9));
  if (headerSize == 12) s.palette.resize(size_t{1} << bits, rgb(9, 9, 9));
  auto fn = [bits](int x, int y) {
    return static_cast<Color>(bits == 1 ? indexAt(x, y) % 2 : indexAt(x, y));
  };
  s.pixels = bmpRows(kW, kH, bits, fn);
  return s;
}

BmpSpec direct(int bits, uint32_t headerSize = 40, bool topDown = false) {
  BmpSpec s;
  s.headerSize = headerSize;
  s.width = kW;
  s.height = topDown ? -kH : kH;
  s.bitCount = static_cast<uint16_t>(bits);
  s.pixels = bmpRows(kW, kH, bits, colorAt, topDown);
  return s;
}

struct Variant {
  const char* name;
  std::function<std::string()> file;
  std::function<Color(int, int)> expected = colorAt;
};

TEST(BmpReader, DecodesEveryVariantUsersHave) {
  const std::vector<Variant> variants = {
      {"24 bit bottom-up", [] { return bmpFile(direct(24)); }},
      {"24 bit top-down", [] { return bmpFile(direct(24, 40, true)); }},
      {"24 bit, 12-byte header", [] { return bmpFile(direct(24, 12)); }},
      {"24 bit, 52-byte header", [] { return bmpFile(direct(24, 52)); }},
      {"24 bit, 56-byte header", [] { return bmpFile(direct(24, 56)); }},
      {"24 bit, 108-byte header", [] { return bmpFile(direct(24, 108)); }},
      {"24 bit, 124-byte header, top-down", [] { return bmpFile(direct(24, 124, true)); }},
      {"32 bit", [] { return bmpFile(direct(32)); }},
      {"16 bit 5-5-5", [] { return bmpFile(direct(16)); }},
      {"16 bit 5-6-5 bit fields",
       [] {
         BmpSpec s = direct(16);
         s.compression = 3;
         s.masks = {0xF800, 0x07E0, 0x001F};
         std::string px;
         for (int r = 0; r < kH; ++r) {
           for (int x = 0; x < kW; ++x) {
             const Color c = colorAt(x, kH - 1 - r);
             put16(px, (redOf(c) >> 3) << 11 | (greenOf(c) >> 2) << 5 | blueOf(c) >> 3);
           }
           px += std::string(2, '\0');  // 10 bytes of pixels, padded to 12
         }
         s.pixels = px;
         return bmpFile(s);
       }},
      {"32 bit bit fields, red in the low byte, 56-byte header",
       [] {
         BmpSpec s = direct(32, 56);
         s.compression = 3;
         s.masks = {0x0000FF, 0x00FF00, 0xFF0000, 0};
         std::string px;
         for (int r = 0; r < kH; ++r)
           for (int x = 0; x < kW; ++x) {
             const Color c = colorAt(x, kH - 1 - r);
             put32(px, static_cast<uint32_t>(redOf(c) | greenOf(c) << 8 | blueOf(c) << 16));
           }
         s.pixels = px;
         return bmpFile(s);
       }},
      {"32 bit alpha bit fields, 40-byte header",
       [] {
         BmpSpec s = direct(32);
         s.compression = 6;
         s.masks = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};
         return bmpFile(s);
       }},
      {"8 bit palette", [] { return bmpFile(paletted(8)); }},
      {"8 bit palette, 12-byte header", [] { return bmpFile(paletted(8, 12)); }},
      {"8 bit palette of 4 colours used",
       [] {
         BmpSpec s = paletted(8);
         s.palette.resize(4);
         s.colorsUsed = 4;
         return bmpFile(s);
       }},
      {"4 bit palette", [] { return bmpFile(paletted(4)); }},
      {"1 bit palette", [] { return bmpFile(paletted(1)); },
       [](int x, int y) { return kPalette[indexAt(x, y) % 2]; }},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.name);
    const std::string file = v.file();
    PictureBuffer b;
    decodeBmp(bytesOf(file), b);
    expectPicture(b, v.expected);
  }
}

// RLE pictures as image tools write them: runs, literal groups, deltas, line and picture ends.
TEST(BmpReader, DecodesRle8AndRle4) {
  const Color k = rgb(0, 0, 0);
  const Color c1 = kPalette[1], c2 = kPalette[2], c3 = kPalette[3];
  {
    BmpSpec s = paletted(8);
    s.width = 6;
    s.compression = 1;
    s.pixels = std::string(
        "\x03\x01"                  // bottom row: three of colour 1
        "\x00\x03\x02\x03\x01\x00"  // a literal group of three (2, 3, 1), padded
        "\x00\x00"                  // end of line
        "\x00\x02\x02\x00"          // delta two to the right
        "\x02\x02"                  // two of colour 2
        "\x00\x00"                  // end of line
        "\x08\x03"                  // eight of colour 3: the two past the edge are dropped
        "\x00\x01",                 // end of picture
        22);
    const std::string file = bmpFile(s);
    PictureBuffer b;
    decodeBmp(bytesOf(file), b);
    const std::vector<std::vector<Color>> rows = {
        {c3, c3, c3, c3, c3, c3}, {k, k, c2, c2, k, k}, {c1, c1, c1, c2, c3, c1}};
    expectPicture(
        b, [&](int x, int y) { return rows[y][x]; }, 6, 3);
  }
  {
    BmpSpec s = paletted(4);
    s.width = 5;
    s.height = 2;
    s.compression = 2;
    s.pixels = std::string(
        "\x05\x12"          // bottom row: 1, 2, 1, 2, 1
        "\x00\x00"          // end of line
        "\x00\x03\x31\x20"  // literal nibbles 3, 1, 2
        "\x00\x01",         // end of picture: the rest stays black
        10);
    const std::string file = bmpFile(s);
    PictureBuffer b;
    decodeBmp(bytesOf(file), b);
    const std::vector<std::vector<Color>> rows = {{c3, c1, c2, k, k}, {c1, c2, c1, c2, c1}};
    expectPicture(
        b, [&](int x, int y) { return rows[y][x]; }, 5, 2);
  }
}

TEST(BmpReader, ToleratesWhatHarmlessWritersLeaveOut) {
  {
    SCOPED_TRACE("last row without its padding");
    std::string file = bmpFile(direct(24));
    file.resize(file.size() - 1);  // 15 bytes of pixels, padded to 16
    PictureBuffer b;
    decodeBmp(bytesOf(file), b);
    expectPicture(b, colorAt);
  }
  {
    SCOPED_TRACE("palette index past the colours used reads as black");
    BmpSpec s = paletted(8);
    s.palette.resize(2);
    s.colorsUsed = 2;
    const std::string file = bmpFile(s);
    PictureBuffer b;
    decodeBmp(bytesOf(file), b);
    expectPicture(b, [](int x, int y) { return indexAt(x, y) < 2 ? colorAt(x, y) : rgb(0, 0, 0); });
  }
}

TEST(BmpReader, RefusesDamagedAndUnsupportedFilesWithAClearError) {
  const std::string good = bmpFile(direct(24));
  auto with = [](auto change) {
    BmpSpec s = direct(24);
    change(s);
    return bmpFile(s);
  };
  struct Case {
    const char* name;
    std::string file;
    const char* text;
  };
  std::string shortRle;
  {
    BmpSpec s = paletted(8);
    s.compression = 1;
    s.pixels = std::string("\x03\x01\x00\x00\x02", 5);  // ends inside an instruction
    shortRle = bmpFile(s);
  }
  std::string literalPastEnd;
  {
    BmpSpec s = paletted(8);
    s.compression = 1;
    s.pixels = std::string("\x00\x09\x01\x02", 4);  // a literal group of nine with two bytes
    literalPastEnd = bmpFile(s);
  }
  std::string noEnd;
  {
    BmpSpec s = paletted(8);
    s.compression = 1;
    s.pixels = std::string("\x03\x01\x00\x00", 4);  // one line, then nothing
    noEnd = bmpFile(s);
  }
  std::string shortPalette;
  {
    BmpSpec s = paletted(8);
    s.palette.resize(4);  // the header claims all 256 colours
    shortPalette = bmpFile(s);
  }
  const std::vector<Case> cases = {
      {"empty", "", "Not a BMP file"},
      {"only the signature", "BM", "Not a BMP file"},
      {"wrong signature", "XY" + good.substr(2), "Not a BMP file"},
      {"unknown header size", with([](BmpSpec& s) { s.headerSize = 64; }), "header size 64"},
      {"no width", with([](BmpSpec& s) { s.width = 0; }), "no pixels"},
      {"negative width", with([](BmpSpec& s) { s.width = -5; }), "no pixels"},
      {"no height", with([](BmpSpec& s) { s.height = 0; }), "no pixels"},
      {"bit count 7", with([](BmpSpec& s) { s.bitCount = 7; }), "unsupported format"},
      {"embedded JPEG", with([](BmpSpec& s) { s.compression = 4; }), "unsupported format"},
      {"RLE8 with 24 bits", with([](BmpSpec& s) { s.compression = 1; }), "unsupported format"},
      {"top-down RLE8",
       [] {
         BmpSpec s = paletted(8);
         s.compression = 1;
         s.height = -kH;
         return bmpFile(s);
       }(),
       "unsupported format"},
      {"pixel rows cut short", good.substr(0, good.size() - 20), "truncated"},
      {"pixel data offset past the end", with([](BmpSpec& s) { s.dataOffsetDelta = 1000; }), "offset"},
      {"pixel data offset inside the header", with([](BmpSpec& s) { s.dataOffsetDelta = -20; }), "offset"},
      {"colour table longer than the file", shortPalette, "truncated"},
      {"RLE ends inside an instruction", shortRle, "truncated"},
      {"RLE literal group past the end", literalPastEnd, "truncated"},
      {"RLE without its end", noEnd, "truncated"},
      {"scattered colour mask", with([](BmpSpec& s) {
         s.bitCount = 32;
         s.compression = 3;
         s.masks = {0xF0F000, 0xFF00, 0xFF};
         s.pixels = bmpRows(kW, kH, 32, colorAt);
       }),
       "not contiguous"},
      {"16-bit mask wider than the pixel", with([](BmpSpec& s) {
         s.bitCount = 16;
         s.compression = 3;
         s.masks = {0x1F0000, 0x7E0, 0x1F};
         s.pixels = bmpRows(kW, kH, 16, colorAt);
       }),
       "exceed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PictureBuffer b;
    try {
      decodeBmp(bytesOf(c.file), b);
      ADD_FAILURE() << "decoded without an error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
  }
}

TEST(BmpReader, RefusesAbsurdSizesBeforeTakingMemory) {
  BmpSpec s = direct(24);
  s.width = 30000;
  s.height = 30000;  // 3.6 GB of pixel memory claimed by a file of a few bytes
  const std::string file = bmpFile(s);
  PictureBuffer b;
  EXPECT_THROW(decodeBmp(bytesOf(file), b), Error);
  EXPECT_EQ(b.width(), 0);
  // The cap is a parameter: a picture of 15 pixels passes 15 and fails 14.
  const std::string small = bmpFile(direct(24));
  EXPECT_NO_THROW(decodeBmp(bytesOf(small), b, 15));
  EXPECT_THROW(decodeBmp(bytesOf(small), b, 14), Error);
}

}  // namespace
}  // namespace veltra::test
