#include <gtest/gtest.h>

#include <cstdio>

#include "host/error.h"
#include "picture_fixtures.h"
#include "show_fixture.h"
#include "slideshow/picture_decode.h"
#include "test_support.h"

namespace veltra::test {
namespace {

// Every colour is a different one, so a pixel from the wrong place shows.
Color colours(int x, int y) {
  return rgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 71 + 3) & 0xFF, (x ^ (y * 9)) & 0xFF);
}
int alphaAt(int x, int y) { return (x * 29 + y * 53) & 0xFF; }
// What the show draws of a colour with that alpha: over black, rounded.
Color overBlack(Color c, int a) {
  auto over = [a](int v) { return (v * a + 127) / 255; };
  return rgb(over(redOf(c)), over(greenOf(c)), over(blueOf(c)));
}

TEST(PngReader, DecodesEveryLayoutExactly) {
  struct Case {
    PngKind kind;
    const char* name;
    std::function<Color(int, int)> want;
  };
  auto grey = [](int x, int y) {
    const int g = greenOf(colours(x, y));
    return rgb(g, g, g);
  };
  const Case cases[] = {
      {PngKind::Rgb, "RGB", colours},
      {PngKind::Rgba, "RGB + alpha", [](int x, int y) { return overBlack(colours(x, y), alphaAt(x, y)); }},
      {PngKind::Grey, "grey", grey},
      {PngKind::GreyAlpha, "grey + alpha",
       [&](int x, int y) { return overBlack(grey(x, y), alphaAt(x, y)); }},
      {PngKind::Grey1, "1-bit grey",
       [](int x, int y) { return greenOf(colours(x, y)) >= 128 ? rgb(255, 255, 255) : rgb(0, 0, 0); }},
      {PngKind::Palette, "palette", [](int x, int y) { return pngPaletteColor(colours(x, y) & 0xFF); }},
      {PngKind::PaletteAlpha, "palette + transparency",
       [](int x, int y) {
         const int i = colours(x, y) & 0xFF;
         return overBlack(pngPaletteColor(i), pngPaletteAlpha(i));
       }},
      {PngKind::Rgb16, "16-bit RGB", colours},
      {PngKind::Rgba16, "16-bit RGB + alpha",
       [](int x, int y) { return overBlack(colours(x, y), alphaAt(x, y)); }},
  };
  for (const Case& c : cases) {
    for (const bool interlaced : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (interlaced ? ", interlaced" : ""));
      const std::string file = pngFile(13, 7, colours, c.kind, interlaced, alphaAt);
      PictureBuffer b;
      decodePng(bytesOf(file), b);
      ASSERT_EQ(b.width(), 13);
      ASSERT_EQ(b.height(), 7);
      int wrong = 0;
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
          if (bitsOf(b.row(y)[x]) >> 24 != 0xFF || b.pixel(x, y) != c.want(x, y)) {
            if (wrong++ == 0)
              ADD_FAILURE() << "first wrong pixel " << x << "," << y << ": " << std::hex
                            << bitsOf(b.row(y)[x]) << ", want " << c.want(x, y);
          }
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// Only the part a screen keeps is returned, the same pixels as in the whole picture.
TEST(PngReader, KeptPartEqualsThatPartOfTheWholePicture) {
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "plain");
    const std::string file = pngFile(101, 77, colours, PngKind::Rgb, interlaced);
    for (const Size screen : {Size{37, 23}, Size{200, 30}, Size{40, 100}}) {
      PictureBuffer part;
      decodePng(bytesOf(file), part, kMaxPicturePixels, screen);
      const PictureRect keep = keptPart(101, 77, screen);
      ASSERT_EQ(part.width(), keep.width);
      ASSERT_EQ(part.height(), keep.height);
      for (const auto& [x, y] :
           {std::pair{0, 0}, {keep.width - 1, 0}, {0, keep.height - 1}, {keep.width - 1, keep.height - 1}})
        EXPECT_EQ(part.pixel(x, y), colours(keep.x + x, keep.y + y)) << x << "," << y;
    }
  }
}

// A plain file is read row by row and only the kept rows are held: the memory does not grow
// with the picture. Printed: the rise of the peak resident memory for the part and the whole.
TEST(PngReader, KeepingAPartTakesNoWholePictureMemory) {
  const std::string file = pngFile(
      2000, 1500, [](int x, int y) { return rgb(x & 0xFF, y & 0xFF, 7); }, PngKind::Rgb);
  PictureBuffer part, whole;
  const double partRise = peakRiseMB([&] {
    decodePng(bytesOf(file), part, kMaxPicturePixels, Size{64, 48});
  });
  const double wholeRise = peakRiseMB([&] { decodePng(bytesOf(file), whole); });
  EXPECT_EQ(part.pixel(0, 0), rgb(968 & 0xFF, 726 & 0xFF, 7));
  if (partRise < 0) GTEST_SKIP() << "the peak resident memory cannot be reset here";
  std::printf("peak memory rise, 2000 x 1500 PNG: part for 64 x 48 %.1f MB, whole %.1f MB\n", partRise,
              wholeRise);
  EXPECT_LT(partRise, 4);
}

// A PNG entry of the list is shown like any picture, whatever the letter case of its name.
TEST(PngReader, ShownInTheSlideShow) {
  ShowFixture f;
  f.startShow({f.file("p.PnG", pngFile(12, 9, colours, PngKind::Palette))});
  EXPECT_EQ(f.cursor().image1.width, 12);
  EXPECT_EQ(f.cursor().image1.picture.canvas().pixel(11, 8), pngPaletteColor(colours(11, 8) & 0xFF));
}

TEST(PngReader, RefusesDamagedFilesWithAClearText) {
  const std::string good = pngFile(40, 30, colours, PngKind::Rgb);
  std::string wide = good;
  wide[16] = 0x00, wide[17] = 0x01, wide[18] = 0x00, wide[19] = 0x00;  // IHDR width 65536
  std::string badCrc = good;
  badCrc[good.find("IDAT") + 6] ^= 0x55;  // the compressed data no longer matches its checksum
  const std::pair<std::string, const char*> cases[] = {
      {"", "not a PNG file"},
      {"GIF89a, not at all", "not a PNG file"},
      {good.substr(0, good.size() / 2), "Bad PNG file: "},  // truncated inside the picture data
      {good.substr(0, 40), "Bad PNG file: "},               // truncated before the picture data
      {wide, "Bad PNG file: "},
      {badCrc, "Bad PNG file: "},
  };
  for (const auto& [file, reason] : cases) {
    SCOPED_TRACE(file.size());
    PictureBuffer b;
    try {
      decodePng(bytesOf(file), b);
      ADD_FAILURE() << "decoded without an error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
  PictureBuffer b;
  EXPECT_NO_THROW(decodePng(bytesOf(good), b, 1200));
  EXPECT_THROW(decodePng(bytesOf(good), b, 1199), Error);
}

// A chunk that claims far more bytes than the file holds (here a suggested palette of
// ~1.9 GB) is refused from its length alone: nothing that size is allocated or cleared.
TEST(PngReader, AChunkLongerThanTheFileTakesNoMemory) {
  std::string file = pngFile(13, 7, colours, PngKind::Palette);
  const size_t afterHeader = 8 + 25;
  file.insert(afterHeader, std::string("\x73\x73\x73\x73sPLT", 8) + std::string(40, 's'));
  PictureBuffer b;
  const double rise = peakRiseMB([&] {
    try {
      decodePng(bytesOf(file), b);
      ADD_FAILURE() << "decoded without an error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("Bad PNG file: "), std::string::npos) << e.what();
    }
  });
  if (rise < 0) GTEST_SKIP() << "the peak resident memory cannot be reset here";
  EXPECT_LT(rise, 16) << "MB";
}

}  // namespace
}  // namespace veltra::test
