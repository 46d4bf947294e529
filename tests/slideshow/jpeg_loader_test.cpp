#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

#include "host/error.h"
#include "picture_fixtures.h"
#include "slideshow/picture_decode.h"
#include "test_support.h"

namespace veltra::test {
namespace {

// Four 16 x 16 quadrants; JPEG is lossy, so the centres are compared with a tolerance.
const Color kQuadrants[4] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(200, 100, 50), rgb(255, 255, 255)};
Color quadrant(int x, int y) { return kQuadrants[(x >= 16 ? 1 : 0) + (y >= 16 ? 2 : 0)]; }
constexpr int kTolerance = 10;

TEST(JpegLoader, DecodesEveryKindToTheRightColours) {
  const std::pair<JpegKind, const char*> kinds[] = {
      {JpegKind::Rgb, "baseline"},          {JpegKind::Progressive, "progressive"},
      {JpegKind::Grey, "greyscale"},        {JpegKind::CmykAdobe, "CMYK, Adobe-inverted"},
      {JpegKind::CmykPlain, "CMYK, plain"}, {JpegKind::Ycck, "YCCK"},
  };
  for (const auto& [kind, name] : kinds) {
    SCOPED_TRACE(name);
    const std::string file = jpegFile(32, 32, quadrant, kind);
    PictureBuffer b;
    decodeJpeg(bytesOf(file), b);
    ASSERT_EQ(b.width(), 32);
    ASSERT_EQ(b.height(), 32);
    for (int q = 0; q < 4; ++q) {
      const int x = q % 2 * 16 + 8, y = q / 2 * 16 + 8;
      Color want = kQuadrants[q];
      if (kind == JpegKind::Grey) want = rgb(greenOf(want), greenOf(want), greenOf(want));
      EXPECT_LE(channelDistance(b.pixel(x, y), want), kTolerance)
          << "quadrant " << q << ": got " << std::hex << b.pixel(x, y);
    }
    // Opaque pixels in the raster's own layout, as the window takes them.
    EXPECT_EQ(bitsOf(b.row(0)[0]) >> 24, 0xFFu);
  }
}

TEST(JpegLoader, TruncatedFileShowsWhatWasDecoded) {
  // Fine detail below the red band, so the cut lands well inside the scan data.
  const std::string file = jpegFile(256, 256, [](int x, int y) {
    return y < 32 ? rgb(255, 0, 0) : rgb(x * 37 % 256, y * 91 % 256, (x ^ y) & 0xFF);
  });
  const std::string cut = file.substr(0, file.size() * 6 / 10);
  PictureBuffer b;
  ASSERT_NO_THROW(decodeJpeg(bytesOf(cut), b));
  ASSERT_EQ(b.width(), 256);
  ASSERT_EQ(b.height(), 256);
  EXPECT_LE(channelDistance(b.pixel(10, 5), rgb(255, 0, 0)), kTolerance);
}

TEST(JpegLoader, RefusesWhatIsNoJpegWithTheLibrarysReason) {
  const std::string good = jpegFile(16, 16, quadrant);
  std::string badFrame = good;
  // Zero the frame header's height and width fields (SOF0 at a known marker).
  const auto sof = badFrame.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  for (int i = 5; i < 9; ++i) badFrame[sof + i] = '\0';
  const std::pair<std::string, const char*> cases[] = {
      {"", "Invalid argument"},
      {"hello, this is text", "Not a JPEG file"},
      {good.substr(0, 2), ""},
      {badFrame, ""},
  };
  for (const auto& [file, reason] : cases) {
    SCOPED_TRACE(file.size());
    PictureBuffer b;
    try {
      decodeJpeg(bytesOf(file), b);
      ADD_FAILURE() << "decoded without an error";
    } catch (const Error& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind("Bad JPEG file: ", 0), 0u) << text;
      EXPECT_NE(text.find(reason), std::string::npos) << text;
      EXPECT_GT(text.size(), std::string("Bad JPEG file: ").size()) << text;
    }
  }
}

// The library reports an error that follows a warning as a warning; it must stay an error.
TEST(JpegLoader, WarningsPassButAnErrorAfterAWarningIsAnError) {
  const Color grey = rgb(90, 90, 90);
  std::string file = jpegFile(
      16, 16, [&](int, int) { return grey; }, JpegKind::Grey);
  file.insert(file.find("\xFF\xDB"), std::string(2, '\0'));  // "extraneous bytes before marker"
  PictureBuffer b;
  ASSERT_NO_THROW(decodeJpeg(bytesOf(file), b));
  EXPECT_LE(channelDistance(b.pixel(15, 15), grey), 2);
  file[file.find("\xFF\xDA") + 6] = '\x33';  // the scan now names Huffman tables never defined
  try {
    decodeJpeg(bytesOf(file), b);
    ADD_FAILURE() << "decoded without an error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Huffman table"), std::string::npos) << e.what();
  }
}

TEST(JpegLoader, RefusesPicturesAboveTheCap) {
  const std::string file = jpegFile(16, 8, quadrant);
  PictureBuffer b;
  EXPECT_NO_THROW(decodeJpeg(bytesOf(file), b, 128));
  EXPECT_THROW(decodeJpeg(bytesOf(file), b, 127), Error);
}

// Fine texture everywhere, so every block and every upsampled colour sample differs.
Color texture(int x, int y) {
  const uint32_t h = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u + 0x9E37u);
  return rgb((x * 3 + (h >> 28)) & 0xFF, (y * 5 + (h >> 24 & 0x1F)) & 0xFF, ((x ^ y) + (h >> 29)) & 0xFF);
}

// The whole picture through TurboJPEG, as the show decoded it before it kept only a part.
std::vector<uint32_t> wholeThroughTurboJpeg(const std::string& file, int& width, int& height) {
  tjhandle tj = tjInitDecompress();
  const auto* data = reinterpret_cast<const unsigned char*>(file.data());
  int sub = 0, cs = 0;
  tjDecompressHeader3(tj, data, file.size(), &width, &height, &sub, &cs);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  // A truncated file reports a warning and still fills the picture.
  tjDecompress2(tj, data, file.size(), reinterpret_cast<unsigned char*>(pixels.data()), width, width * 4,
                height, TJPF_BGRA, 0);
  tjDestroy(tj);
  return pixels;
}

// Decoding only the part a screen keeps gives exactly the pixels of that part of a whole
// decode: at odd offsets, across colour sampling layouts, progressive and truncated files.
TEST(JpegLoader, KeptPartEqualsThatPartOfTheWholePicture) {
  struct Case {
    const char* name;
    int pw, ph, sw, sh;
    int lumaH, lumaV;
    JpegKind kind = JpegKind::Rgb;
    bool truncated = false;
  };
  const Case cases[] = {
      {"half-size colour", 517, 389, 200, 150, 2, 2},
      {"half-size colour, progressive", 517, 389, 200, 150, 2, 2, JpegKind::Progressive},
      {"half-width colour", 640, 480, 201, 97, 2, 1},
      {"quarter-width colour, progressive", 640, 480, 201, 97, 4, 1, JpegKind::Progressive},
      {"half-height colour, rows only", 333, 501, 640, 480, 1, 2},
      {"columns only, progressive", 1000, 90, 311, 480, 2, 2, JpegKind::Progressive},
      {"three larger: offset 1", 67, 51, 64, 48, 2, 2},
      {"one larger: offset 0", 65, 49, 64, 48, 2, 2, JpegKind::Progressive},
      {"greyscale, progressive", 517, 389, 200, 150, 1, 1, JpegKind::Grey},
      {"smaller than the screen", 100, 80, 640, 480, 2, 2},
      {"full-size colour", 517, 389, 123, 45, 1, 1},
      {"truncated, progressive", 517, 389, 200, 150, 2, 2, JpegKind::Progressive, true},
      {"truncated", 517, 389, 200, 150, 2, 2, JpegKind::Rgb, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = jpegFile(c.pw, c.ph, texture, c.kind, 90, c.lumaH, c.lumaV);
    if (c.truncated) file.resize(file.size() * 7 / 10);
    int w = 0, h = 0;
    const std::vector<uint32_t> whole = wholeThroughTurboJpeg(file, w, h);
    ASSERT_EQ(w, c.pw);
    PictureBuffer part;
    decodeJpeg(bytesOf(file), part, kMaxPicturePixels, Size{c.sw, c.sh});
    const PictureRect keep = keptPart(c.pw, c.ph, {c.sw, c.sh});
    ASSERT_EQ(part.width(), keep.width);
    ASSERT_EQ(part.height(), keep.height);
    int wrong = 0;
    for (int y = 0; y < keep.height; ++y)
      for (int x = 0; x < keep.width; ++x) {
        const uint32_t want = whole[static_cast<size_t>(keep.y + y) * w + keep.x + x];
        if (bitsOf(part.row(y)[x]) != want && wrong++ == 0)
          ADD_FAILURE() << "first difference at " << x << "," << y << ": " << std::hex
                        << bitsOf(part.row(y)[x]) << " vs " << want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// CMYK files go through their own conversion; the kept part must match the whole decode too.
TEST(JpegLoader, KeptPartOfCmykEqualsThatPartOfTheWholePicture) {
  for (const JpegKind kind : {JpegKind::CmykAdobe, JpegKind::Ycck}) {
    const std::string file = jpegFile(300, 200, texture, kind, 90, 2, 2);
    PictureBuffer whole, part;
    decodeJpeg(bytesOf(file), whole);
    decodeJpeg(bytesOf(file), part, kMaxPicturePixels, Size{101, 77});
    const PictureRect keep = keptPart(300, 200, {101, 77});
    ASSERT_EQ(keep, (PictureRect{99, 61, 101, 77}));
    ASSERT_EQ(part.width(), 101);
    int wrong = 0;
    for (int y = 0; y < keep.height; ++y)
      for (int x = 0; x < keep.width; ++x) wrong += part.row(y)[x] != whole.row(keep.y + y)[keep.x + x];
    EXPECT_EQ(wrong, 0) << (kind == JpegKind::Ycck ? "YCCK" : "CMYK");
  }
}

// A small progressive file whose header claims width x height, cut soon after its first scan
// starts: the library would hold every coefficient of the claimed picture.
std::string claimingProgressive(int width, int height) {
  std::string file = jpegFile(64, 64, texture, JpegKind::Progressive);
  const auto sof = file.find("\xFF\xC2");
  file[sof + 5] = static_cast<char>(height >> 8), file[sof + 6] = static_cast<char>(height & 0xFF);
  file[sof + 7] = static_cast<char>(width >> 8), file[sof + 8] = static_cast<char>(width & 0xFF);
  file.resize(file.find("\xFF\xDA") + 100);
  return file;
}

// A progressive file needs the whole picture's coefficients whatever part is shown; past the
// bound the file is refused before that memory is taken, below it decoded. Printed: the rise
// of the peak resident memory.
TEST(JpegLoader, MemoryOfProgressiveFilesIsBounded) {
  const std::string huge = claimingProgressive(8192, 8192);  // 402 MB of coefficients
  const std::string big = claimingProgressive(4096, 2048);   // 50 MB
  ASSERT_LT(huge.size(), 2000u);
  PictureBuffer b;
  std::string refusal;
  const double hugeRise = peakRiseMB([&] {
    try {
      decodeJpeg(bytesOf(huge), b, kMaxPicturePixels, Size{1920, 1080});
    } catch (const Error& e) {
      refusal = e.what();
    }
  });
  EXPECT_NE(refusal.find("too much memory"), std::string::npos) << refusal;
  const double bigRise = peakRiseMB([&] {
    decodeJpeg(bytesOf(big), b, kMaxPicturePixels, Size{1920, 1080});
  });
  EXPECT_EQ(b.width(), 1920);
  EXPECT_EQ(b.height(), 1080);
  if (hugeRise < 0) GTEST_SKIP() << "the peak resident memory cannot be reset here";
  std::printf("peak memory rise: 8192 x 8192 claimed %.1f MB (refused), 4096 x 2048 claimed %.1f MB\n",
              hugeRise, bigRise);
  EXPECT_LT(hugeRise, 16);
  EXPECT_LT(bigRise, 50 + 8 + 32);  // coefficients, the part kept, the library's rows
}

TEST(PictureLoader, ChoosesTheDecoderByExtensionInAnyCase) {
  const std::pair<const char*, PictureFormat> names[] = {
      {"/p/a.bmp", PictureFormat::Bmp},         {"/p/a.BMP", PictureFormat::Bmp},
      {"/p/a.jpg", PictureFormat::Jpeg},        {"/p/a.JPEG", PictureFormat::Jpeg},
      {"/p/a.jpe", PictureFormat::Jpeg},        {"/p/a.Jfif", PictureFormat::Jpeg},
      {"/p/a.png", PictureFormat::Png},         {"/p/a.PnG", PictureFormat::Png},
      {"/p/a.bmp.txt", PictureFormat::Unknown}, {"/p/a.gif", PictureFormat::Unknown},
      {"/p.bmp/a", PictureFormat::Unknown},     {"/p/bmp", PictureFormat::Unknown},
  };
  for (const auto& [name, format] : names) EXPECT_EQ(pictureFormatOf(name), format) << name;
}

TEST(PictureLoader, LoadsFilesAndReportsWhatFails) {
  TempDir dir;
  const auto bmp = dir.write("p.BMP", bmp24(3, 2, [](int x, int) { return rgb(10 * x, 20, 30); }));
  const auto jpg = dir.write("p.jfif", jpegFile(16, 16, quadrant));
  const auto jpegNamedBmp = dir.write("q.bmp", jpegFile(16, 16, quadrant));
  const auto png =
      dir.write("p.PNG", pngFile(
                             3, 2, [](int x, int) { return rgb(10 * x, 20, 30); }, PngKind::Rgb));
  const auto damagedPng = dir.write("q.png", "\x89PNG");
  PictureBuffer b;
  loadPicture(bmp.string(), b);
  EXPECT_EQ(b.width(), 3);
  EXPECT_EQ(b.pixel(2, 1), rgb(20, 20, 30));
  loadPicture(jpg.string(), b);
  EXPECT_EQ(b.width(), 16);
  EXPECT_THROW(loadPicture(jpegNamedBmp.string(), b), Error);  // decoded as its name says
  loadPicture(png.string(), b);
  EXPECT_EQ(b.pixel(2, 1), rgb(20, 20, 30));
  EXPECT_THROW(loadPicture(damagedPng.string(), b), Error);
  EXPECT_THROW(loadPicture((dir.path() / "gone.bmp").string(), b), Error);
  EXPECT_THROW(loadPicture(dir.path().string() + "/", b), Error);
}

}  // namespace
}  // namespace veltra::test
