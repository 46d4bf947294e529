#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/bitmap.h"
#include "host/error.h"
#include "test_support.h"

namespace veltra {
namespace {

constexpr Color R = rgb(255, 0, 0), G = rgb(0, 255, 0), B = rgb(0, 0, 255), K = rgb(0, 0, 0);
constexpr Color W = rgb(255, 255, 255);

// The bitmap as rows of colours, for exact comparisons on tiny rasters.
std::vector<std::vector<Color>> pixels(Bitmap& bmp) {
  std::vector<std::vector<Color>> out(bmp.height(), std::vector<Color>(bmp.width()));
  for (int y = 0; y < bmp.height(); ++y)
    for (int x = 0; x < bmp.width(); ++x) out[y][x] = bmp.canvas().pixel(x, y);
  return out;
}

void fill(Bitmap& bmp, Color c) {
  bmp.canvas().brushColor = c;
  bmp.canvas().fillRect(0, 0, bmp.width(), bmp.height());
}

// A colour and a raster pixel differ in layout, so neither may stand for the other unnoticed.
static_assert(!std::is_convertible_v<Color, Pixel> && !std::is_convertible_v<Pixel, Color>);
static_assert(!std::is_convertible_v<Color*, Pixel*> && !std::is_convertible_v<const Pixel*, const Color*>);
static_assert(sizeof(Pixel) == 4 && alignof(Pixel) == alignof(uint32_t));

TEST(Raster, PixelsAreOpaqueRedGreenBlueFromTheTopByte) {
  struct Case {
    Color color;
    uint32_t native;
  } cases[] = {{R, 0xFFFF0000u},
               {G, 0xFF00FF00u},
               {B, 0xFF0000FFu},
               {K, 0xFF000000u},
               {rgb(0x12, 0x34, 0x56), 0xFF123456u},
               {W, 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    EXPECT_EQ(bitsOf(toNative(c.color)), c.native) << std::hex << c.color;
    EXPECT_EQ(fromNative(pixelOf(c.native)), c.color) << std::hex << c.native;
    Bitmap bmp(1, 1);
    fill(bmp, c.color);
    EXPECT_EQ(bitsOf(bmp.row(0)[0]), c.native) << std::hex << c.color;
  }
  // What a pixel read outside a raster yields draws black, not white.
  EXPECT_EQ(bitsOf(toNative(kNoPixel)), 0xFF000000u);
}

TEST(Raster, NewPixelsAreBlackAndResizeKeepsTheTopLeft) {
  Bitmap bmp(2, 2);
  EXPECT_EQ(pixels(bmp), (std::vector<std::vector<Color>>{{K, K}, {K, K}}));
  fill(bmp, R);
  bmp.setSize(3, 1);
  EXPECT_EQ(pixels(bmp), (std::vector<std::vector<Color>>{{R, R, K}}));
  bmp.setHeight(2);
  EXPECT_EQ(pixels(bmp), (std::vector<std::vector<Color>>{{R, R, K}, {K, K, K}}));
}

// Pixels from a store that leaves garbage in them, as memory that is not cleared holds.
class GarbageStore : public PixelStore {
 public:
  Pixel* allocate(size_t count) override {
    auto* p = static_cast<Pixel*>(std::malloc(count * sizeof(Pixel)));
    std::memset(p, 0xAB, count * sizeof(Pixel));
    return p;
  }
  void release(Pixel* pixels) override { std::free(pixels); }
};

TEST(Raster, AZeroFilledStoresPixelsStayUntouchedUntilDrawnOn) {
  test::ZeroFilledStore zeroed;
  Bitmap bmp(3, 2);
  fill(bmp, R);
  bmp.setPixelStore(&zeroed);  // the pixels move: drawn on, not the store's zeros
  EXPECT_FALSE(bmp.untouchedBlack());
  EXPECT_EQ(pixels(bmp), (std::vector<std::vector<Color>>{{R, R, R}, {R, R, R}}));
  bmp.setSize(0, 0);
  bmp.setSize(3, 2);
  ASSERT_TRUE(bmp.untouchedBlack());
  EXPECT_EQ(bitsOf(std::as_const(bmp).row(1)[2]), 0u) << "written over instead of left as it came";
  // Black over all of it changes nothing, so it writes nothing; anything else is drawn.
  const Bitmap::Revision before = bmp.revision();
  fill(bmp, K);
  EXPECT_EQ(bmp.revision(), before);
  EXPECT_TRUE(bmp.untouchedBlack());
  EXPECT_EQ(pixels(bmp), (std::vector<std::vector<Color>>{{K, K, K}, {K, K, K}}));
  bmp.setSize(0, 0);
  bmp.setSize(3, 2);
  bmp.canvas().brushColor = K;
  bmp.canvas().fillRect(0, 0, 2, 2);
  EXPECT_FALSE(bmp.untouchedBlack()) << "a part filled is a write like any other";
  bmp.setSize(0, 0);
  bmp.setSize(3, 2);
  bmp.row(0)[0] = toNative(G);
  EXPECT_FALSE(bmp.untouchedBlack());
  fill(bmp, K);
  EXPECT_EQ(pixels(bmp), (std::vector<std::vector<Color>>{{K, K, K}, {K, K, K}}));

  // Growing keeps the old pixels: the new ones are black whether cleared or zero-filled.
  fill(bmp, B);
  bmp.setSize(4, 3);
  EXPECT_FALSE(bmp.untouchedBlack());
  EXPECT_EQ(pixels(bmp), (std::vector<std::vector<Color>>{{B, B, B, K}, {B, B, B, K}, {K, K, K, K}}));

  // A store that gives memory as it is gets it cleared to black.
  GarbageStore garbage;
  Bitmap other(0, 0);
  other.setPixelStore(&garbage);
  other.setSize(2, 2);
  EXPECT_FALSE(other.untouchedBlack());
  EXPECT_EQ(pixels(other), (std::vector<std::vector<Color>>{{K, K}, {K, K}}));
  other.setSize(3, 3);
  EXPECT_EQ(pixels(other), (std::vector<std::vector<Color>>{{K, K, K}, {K, K, K}, {K, K, K}}));
}

TEST(Raster, AbsurdSizesFailCleanly) {
  Bitmap bmp;
  EXPECT_THROW(bmp.setSize(Bitmap::kMaxSide + 1, 1), Error);
  EXPECT_THROW(bmp.setSize(30000, 30000), Error);
  EXPECT_EQ(bmp.width(), 0);  // unchanged after the failure
  bmp.setSize(-5, 3);         // a negative side is an empty bitmap
  EXPECT_EQ(bmp.width(), 0);
  EXPECT_EQ(bmp.canvas().pixel(0, 0), kNoPixel);
}

TEST(Raster, PixelOutsideTheRasterIsAllBitsSet) {
  Bitmap bmp(3, 2);
  fill(bmp, G);
  const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {-100000, 5}, {2, 99999}};
  for (auto [x, y] : outside) EXPECT_EQ(bmp.canvas().pixel(x, y), kNoPixel) << x << "," << y;
  EXPECT_EQ(bmp.canvas().pixel(2, 1), G);
}

TEST(Raster, AllBitsSetDrawsBlack) {
  Bitmap bmp(2, 1);
  fill(bmp, W);
  bmp.canvas().brushColor = kNoPixel;
  bmp.canvas().penColor = kNoPixel;
  bmp.canvas().rectangle(0, 0, 1, 1);
  EXPECT_EQ(pixels(bmp), (std::vector<std::vector<Color>>{{K, W}}));
}

TEST(Raster, RectangleOutlineInPenInsideInBrushClippedAtEveryEdge) {
  Bitmap bmp(4, 4);
  fill(bmp, K);
  Canvas& c = bmp.canvas();
  c.penColor = R;
  c.brushColor = G;
  c.rectangle(0, 0, 4, 4);  // covers 0..3
  EXPECT_EQ(pixels(bmp),
            (std::vector<std::vector<Color>>{{R, R, R, R}, {R, G, G, R}, {R, G, G, R}, {R, R, R, R}}));
  // Partly outside on the left and top: only the right and bottom edges show.
  fill(bmp, K);
  c.brushColor = G;
  c.rectangle(-2, -2, 2, 2);
  EXPECT_EQ(pixels(bmp),
            (std::vector<std::vector<Color>>{{G, R, K, K}, {R, R, K, K}, {K, K, K, K}, {K, K, K, K}}));
  // Partly outside on the right and bottom.
  fill(bmp, K);
  c.brushColor = G;
  c.rectangle(3, 3, 10, 10);
  EXPECT_EQ(pixels(bmp)[3][3], R);
  EXPECT_EQ(pixels(bmp)[2][3], K);
}

TEST(Raster, FillRectWithAColourLeavesTheBrushAndClips) {
  Bitmap bmp(3, 3);
  fill(bmp, K);
  Canvas& c = bmp.canvas();
  c.brushColor = G;
  c.fillRect(Rect{-1, 1, 3, 5}, R);
  EXPECT_EQ(pixels(bmp), (std::vector<std::vector<Color>>{{K, K, K}, {R, R, K}, {R, R, K}}));
  EXPECT_EQ(c.brushColor, G);
  c.fillRect(Rect{2, 0, 2147483647, 1}, B);  // its right end lies past the largest int
  EXPECT_EQ(pixels(bmp)[0], (std::vector<Color>{K, K, B}));
  c.fillRect(Rect{1, 1, 0, 2}, W);  // empty
  EXPECT_EQ(pixels(bmp)[1], (std::vector<Color>{R, R, K}));
}

TEST(Raster, LineExcludesItsEndPointAndClips) {
  Bitmap bmp(4, 3);
  fill(bmp, K);
  Canvas& c = bmp.canvas();
  c.penColor = B;
  c.moveTo(0, 1);
  c.lineTo(3, 1);
  EXPECT_EQ(pixels(bmp)[1], (std::vector<Color>{B, B, B, K}));
  fill(bmp, K);
  c.moveTo(2, -5);  // vertical, starting above the raster
  c.lineTo(2, 2);
  EXPECT_EQ(pixels(bmp), (std::vector<std::vector<Color>>{{K, K, B, K}, {K, K, B, K}, {K, K, K, K}}));
  fill(bmp, K);
  c.moveTo(3, 2);  // upward: from the start down to just before the end
  c.lineTo(3, 0);
  EXPECT_EQ(pixels(bmp), (std::vector<std::vector<Color>>{{K, K, K, K}, {K, K, K, B}, {K, K, K, B}}));
  fill(bmp, K);
  c.moveTo(0, 0);  // diagonal
  c.lineTo(3, 3);
  EXPECT_EQ(pixels(bmp), (std::vector<std::vector<Color>>{{B, K, K, K}, {K, B, K, K}, {K, K, B, K}}));
}

TEST(Raster, DrawCopiesUnscaledAndClips) {
  Bitmap src(2, 2);
  src.canvas().setPixel(0, 0, R);
  src.canvas().setPixel(1, 0, G);
  src.canvas().setPixel(0, 1, B);
  src.canvas().setPixel(1, 1, W);
  Bitmap dst(3, 3);
  fill(dst, K);
  dst.canvas().draw(-1, 2, src);  // only the source's top-right pixel lands
  EXPECT_EQ(pixels(dst), (std::vector<std::vector<Color>>{{K, K, K}, {K, K, K}, {G, K, K}}));
  fill(dst, K);
  dst.canvas().draw(1, 1, src);
  EXPECT_EQ(pixels(dst), (std::vector<std::vector<Color>>{{K, K, K}, {K, R, G}, {K, B, W}}));
}

// A view draws into its part of the whole, clipped at the view's edges, and never past the
// whole's pixels however the whole is resized afterwards.
// The glyph block blend (vector steps and the one to three pixels after them) gives each
// pixel exactly what glyphPixel gives it, for every coverage, and writes nothing else.
TEST(Raster, GlyphRowsBlendEachPixelAsGlyphPixelAndNothingBeyond) {
  const Pixel sentinel = pixelOf(0x12345678);
  const std::vector<std::pair<Color, Color>> pairs = {
      {K, W}, {W, K}, {rgb(12, 200, 77), rgb(250, 3, 130)}, {rgb(9, 9, 9), rgb(9, 9, 9)}};
  for (const auto& [back, front] : pairs)
    for (int n = 0; n <= 11; ++n) {
      const Pixel bg = toNative(back), fg = toNative(front);
      // Every coverage 0..255 once, n a row, then rows of a wider block around them.
      const int rows = n == 0 ? 1 : (256 + n - 1) / n;
      const size_t covStride = size_t(n) + 2, dstStride = size_t(n) + 3;
      std::vector<uint8_t> coverage(covStride * rows, 0xEE);
      for (int i = 0; i < rows * n; ++i) coverage[size_t(i / n) * covStride + i % n] = uint8_t(i);
      std::vector<Pixel> dst(dstStride * (rows + 1), sentinel);
      glyphRows(dst.data(), dstStride, coverage.data(), covStride, n, rows, bg, fg);
      for (int y = 0; y <= rows; ++y)
        for (size_t x = 0; x < dstStride; ++x) {
          const bool inside = y < rows && int(x) < n;
          const Pixel want = inside ? glyphPixel(bg, fg, coverage[size_t(y) * covStride + x]) : sentinel;
          ASSERT_EQ(bitsOf(dst[size_t(y) * dstStride + x]), bitsOf(want))
              << "n " << n << " at " << x << "," << y;
        }
    }
}

// Blends worked by hand: each channel is floor((f w + b (256 - w)) / 256) with w = a + a / 128
// (so 255 is the font colour itself). For instance red at coverage 1 over 200 towards 10:
// w = 1, (10 + 200 * 255) / 256 = 51010 / 256 = 199.3, so 199: a channel falling towards the
// font colour rounds down like one rising towards it.
struct HandBlend {
  Color back, front;
  std::array<Color, 8> at;  // at each of kHandCoverages
};
constexpr std::array<uint8_t, 8> kHandCoverages = {0, 1, 64, 127, 128, 200, 254, 255};
const HandBlend kHandBlends[] = {
    {K,
     W,
     {K, K, rgb(63, 63, 63), rgb(126, 126, 126), rgb(128, 128, 128), rgb(200, 200, 200), rgb(254, 254, 254),
      W}},
    // Red falls, green rises, blue stays.
    {rgb(200, 100, 40),
     rgb(10, 250, 40),
     {rgb(200, 100, 40), rgb(199, 100, 40), rgb(152, 137, 40), rgb(105, 174, 40), rgb(104, 175, 40),
      rgb(50, 217, 40), rgb(10, 249, 40), rgb(10, 250, 40)}},
    // Blue falls, red rises, green one step up: reached only at full coverage.
    {rgb(30, 60, 250),
     rgb(90, 61, 5),
     {rgb(30, 60, 250), rgb(30, 60, 249), rgb(45, 60, 188), rgb(59, 60, 128), rgb(60, 60, 126),
      rgb(77, 60, 57), rgb(89, 60, 5), rgb(90, 61, 5)}},
};

TEST(Raster, BlendPixelGivesTheHandWorkedChannels) {
  for (const HandBlend& h : kHandBlends)
    for (size_t i = 0; i < kHandCoverages.size(); ++i) {
      const uint8_t a = kHandCoverages[i];
      SCOPED_TRACE(testing::Message()
                   << std::hex << h.back << " to " << h.front << std::dec << " at " << int(a));
      EXPECT_EQ(fromNative(blendPixel(toNative(h.back), toNative(h.front), a)), h.at[i]);
      EXPECT_EQ(fromNative(glyphPixel(toNative(h.back), toNative(h.front), a)), h.at[i]);
      // Every pixel stays opaque.
      EXPECT_EQ(bitsOf(blendPixel(toNative(h.back), toNative(h.front), a)) >> 24, 0xFFu);
    }
}

// The glyph block blend gives the hand-worked pixels in its four-pixel steps and in the one to
// three after them, row after row.
TEST(Raster, GlyphRowsGiveTheHandWorkedPixels) {
  const Pixel sentinel = pixelOf(0x12345678);
  constexpr int kRows = 2;
  for (const HandBlend& h : kHandBlends)
    for (int n = 1; n <= 11; ++n) {
      SCOPED_TRACE(testing::Message()
                   << std::hex << h.back << " to " << h.front << std::dec << ", " << n << " a row");
      // The hand-worked coverages in turn, the second row starting three further on.
      const size_t covStride = size_t(n) + 1, dstStride = size_t(n) + 2;
      std::vector<uint8_t> coverage(covStride * kRows, 0xEE);
      auto which = [&](int x, int y) { return size_t(x + 3 * y) % kHandCoverages.size(); };
      for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < n; ++x) coverage[size_t(y) * covStride + x] = kHandCoverages[which(x, y)];
      std::vector<Pixel> dst(dstStride * (kRows + 1), sentinel);
      glyphRows(dst.data(), dstStride, coverage.data(), covStride, n, kRows, toNative(h.back),
                toNative(h.front));
      for (int y = 0; y <= kRows; ++y)
        for (int x = 0; x < int(dstStride); ++x) {
          const Pixel got = dst[size_t(y) * dstStride + x];
          if (y < kRows && x < n) {
            EXPECT_EQ(fromNative(got), h.at[which(x, y)]) << "at " << x << "," << y;
          } else {
            EXPECT_EQ(bitsOf(got), bitsOf(sentinel)) << "written beyond the block at " << x << "," << y;
          }
        }
    }
}

TEST(Raster, AViewDrawsIntoItsPartOfTheWholeAndNoFurther) {
  Bitmap whole(4, 3);
  fill(whole, K);
  Bitmap view;
  view.viewOf(whole, {1, 1, 2, 5});  // reaches past the bottom: only two rows are inside
  EXPECT_EQ(view.width(), 2);
  EXPECT_EQ(view.height(), 2);
  const Bitmap::Revision before = whole.revision();
  view.canvas().penColor = view.canvas().brushColor = R;
  view.canvas().rectangle(-5, -5, 50, 50);
  view.canvas().setPixel(1, 1, G);
  EXPECT_FALSE(whole.revision() == before);
  EXPECT_EQ(pixels(whole), (std::vector<std::vector<Color>>{{K, K, K, K}, {K, R, R, K}, {K, R, G, K}}));
  EXPECT_EQ(view.canvas().pixel(1, 1), G);
  EXPECT_EQ(view.canvas().pixel(2, 0), kNoPixel);

  whole.setSize(2, 2);  // the view keeps only what still lies inside
  EXPECT_EQ(view.width(), 1);
  EXPECT_EQ(view.height(), 1);
  view.canvas().brushColor = B;
  view.canvas().fillRect(0, 0, 9, 9);
  EXPECT_EQ(pixels(whole), (std::vector<std::vector<Color>>{{K, K}, {K, B}}));
  whole.setSize(0, 0);
  EXPECT_EQ(view.width(), 0);
  view.canvas().fillRect(0, 0, 9, 9);  // nothing left to draw on

  Bitmap other;
  EXPECT_THROW(other.viewOf(whole, {-1, 0, 2, 2}), Error);
  EXPECT_THROW(other.viewOf(view, {0, 0, 1, 1}), Error);
}

class TextRaster : public ::testing::Test {
 protected:
  static Font mono() { return Font{"Fixedsys", 16, kRegular, 0}; }
};

TEST_F(TextRaster, OpaqueCellFillsWithBrushThenGlyphInFontColour) {
  Bitmap bmp(40, 30);
  fill(bmp, R);
  Canvas& c = bmp.canvas();
  c.font = mono();
  c.font.color = W;
  c.brushColor = B;
  const int w = c.textWidth("A"), h = c.textHeight("A");
  ASSERT_GT(w, 3);
  EXPECT_EQ(h, 16);  // a positive height is the cell height
  c.textOut(2, 3, "A");
  int brush = 0, ink = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const Color p = c.pixel(x, y);
      const bool inCell = x >= 2 && x < 2 + w && y >= 3 && y < 3 + h;
      if (!inCell) {
        ASSERT_EQ(p, R) << "outside the cell at " << x << "," << y;
      } else {
        brush += p == B;
        ink += p == W;
        // Anti-aliased edges lie between brush and ink: no red, green channel unused.
        ASSERT_EQ(greenOf(p), redOf(p)) << x << "," << y;
      }
    }
  EXPECT_GT(brush, 0);
  EXPECT_GT(ink, 0);
}

// A glyph drawn with its colours as arguments is the cell textOut draws with them as font
// colour and brush; the canvas's own colours stay.
TEST_F(TextRaster, DrawGlyphIsTheOpaqueCellOfItsTwoColours) {
  Bitmap byText(40, 30), byGlyph(40, 30);
  fill(byText, R);
  fill(byGlyph, R);
  for (Bitmap* b : {&byText, &byGlyph}) b->canvas().font = mono();
  Canvas& t = byText.canvas();
  t.font.color = W;
  t.brushColor = B;
  t.textOut(-3, 20, "A");  // clipped on two edges
  Canvas& g = byGlyph.canvas();
  g.font.color = G;
  g.brushColor = K;
  g.drawGlyph(-3, 20, 'A', W, B);
  EXPECT_EQ(pixels(byGlyph), pixels(byText));
  EXPECT_EQ(g.font.color, G);
  EXPECT_EQ(g.brushColor, K);
}

TEST_F(TextRaster, CodeZeroIsABlankCellAndEveryByteHasAGlyph) {
  Bitmap bmp(20, 20);
  Canvas& c = bmp.canvas();
  c.font = mono();
  c.font.color = W;
  c.brushColor = B;
  c.textOut(0, 0, std::string(1, '\0'));
  for (int y = 0; y < c.textHeight("x"); ++y)
    for (int x = 0; x < c.textWidth(std::string(1, '\0')); ++x) ASSERT_EQ(c.pixel(x, y), B);
  // Code page 437: the smileys, suits and box drawing all have ink in this font.
  for (int code : {1, 3, 6, 14, 127, 176, 196, 219, 254}) {
    fill(bmp, K);
    c.brushColor = B;
    c.textOut(0, 0, std::string(1, static_cast<char>(code)));
    int ink = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) ink += redOf(c.pixel(x, y)) > 0;
    EXPECT_GT(ink, 0) << "code " << code;
  }
}

TEST_F(TextRaster, TextClipsAtEveryEdgeWithoutWrapping) {
  Bitmap ref(60, 40), bmp(60, 40);
  for (Bitmap* b : {&ref, &bmp}) {
    b->canvas().font = mono();
    b->canvas().font.color = W;
    b->canvas().brushColor = B;
    fill(*b, K);
  }
  ref.canvas().textOut(20, 12, "M");
  const int w = ref.canvas().textWidth("M"), h = ref.canvas().textHeight("M");
  // The same glyph drawn across each edge equals the reference glyph shifted and cut.
  const std::pair<int, int> places[] = {{-3, 12}, {20, -5}, {60 - w + 3, 12}, {20, 40 - h + 4}};
  for (auto [x, y] : places) {
    fill(bmp, K);
    bmp.canvas().textOut(x, y, "M");
    for (int yy = 0; yy < 40; ++yy)
      for (int xx = 0; xx < 60; ++xx) {
        const int rx = xx - x + 20, ry = yy - y + 12;
        const bool inCell = xx >= x && xx < x + w && yy >= y && yy < y + h;
        const Color expected = inCell ? ref.canvas().pixel(rx, ry) : K;
        ASSERT_EQ(bmp.canvas().pixel(xx, yy), expected)
            << "at " << x << "," << y << " pixel " << xx << "," << yy;
      }
  }
}

TEST_F(TextRaster, LaterOpaqueCellsCoverEarlierOnes) {
  Bitmap a(30, 20), b(30, 20);
  for (Bitmap* bmp : {&a, &b}) {
    bmp->canvas().font = mono();
    fill(*bmp, K);
  }
  a.canvas().font.color = R;
  a.canvas().brushColor = G;
  a.canvas().textOut(0, 0, "#");
  a.canvas().font.color = W;
  a.canvas().brushColor = B;
  a.canvas().textOut(0, 0, "x");
  b.canvas().font.color = W;
  b.canvas().brushColor = B;
  b.canvas().textOut(0, 0, "x");
  EXPECT_EQ(pixels(a), pixels(b));
}

TEST_F(TextRaster, NegativeHeightIsTheCharacterHeightSoTheCellIsTaller) {
  Bitmap bmp(1, 1);
  Canvas& c = bmp.canvas();
  c.font = Font{"Courier New", 20, kRegular, 0};
  const int cell = c.textHeight("x");
  c.font.height = -20;
  EXPECT_EQ(cell, 20);
  EXPECT_GT(c.textHeight("x"), 20);
}

TEST_F(TextRaster, ClassicFaceNamesResolveThroughTheProjectRules) {
  FontEngine& fonts = FontEngine::instance();
  EXPECT_EQ(fonts.resolveFamily("Fixedsys"), "DejaVu Sans Mono");
  EXPECT_EQ(fonts.resolveFamily("Terminal"), "DejaVu Sans Mono");
  EXPECT_EQ(fonts.resolveFamily("Courier New"), "Liberation Mono");
  EXPECT_EQ(fonts.resolveFamily("courier new"), "Liberation Mono");
  EXPECT_EQ(fonts.resolveFamily("MS Sans Serif"), "Liberation Sans");
  // Other names resolve as the system has them.
  EXPECT_EQ(fonts.resolveFamily("DejaVu Serif"), "DejaVu Serif");
}

// Heights the settings file can hold but no screen shows whole, by cell and by character
// height: each is rendered at the largest cell, shares that one rendering, keeps only each
// glyph's inked box, and draws.
TEST_F(TextRaster, HeightsBeyondTheLargestCellAreRenderedAtIt) {
  constexpr int kMax = FontEngine::kMaxCellHeight;
  FontEngine& fonts = FontEngine::instance();
  const RenderedGlyphs& largest = fonts.glyphs(Font{"Fixedsys", kMax, kBold, W}, defaultGlyphSet());
  EXPECT_EQ(largest.cellHeight, kMax);
  for (const int height : {65535, 65523, 3000, kMax + 1, -kMax - 1, -3000, -65535}) {
    SCOPED_TRACE(height);
    Bitmap bmp(64, 64);
    Canvas& c = bmp.canvas();
    c.font = Font{"Fixedsys", height, kBold, W};
    c.brushColor = K;
    const RenderedGlyphs& set = c.renderedGlyphs();
    EXPECT_EQ(set.cellHeight, kMax);
    if (height > 0) {
      EXPECT_EQ(&set, &largest);
    }
    size_t bytes = 0;
    for (const Glyph& g : set.glyphs) {
      EXPECT_EQ(g.coverage.size(), size_t(g.width) * g.rows);
      EXPECT_LE(g.left + g.width, g.advance);
      EXPECT_LE(g.top + g.rows, set.cellHeight);
      bytes += g.coverage.size();
    }
    if (height == 65535)
      std::printf("[ figures  ] glyphs of height %d: cell %d, %.1f MB of coverage (whole cells: %.1f MB)\n",
                  height, set.cellHeight, bytes / 1e6,
                  256.0 * set.glyphs['M'].advance * set.cellHeight / 1e6);
    // The middle of a full block's cell is all font colour; the bitmap clips the rest.
    c.textOut(-set.glyphs[0xDB].advance / 2, -set.cellHeight / 2, "\xDB");
    EXPECT_EQ(c.pixel(32, 32), W);
  }
}

TEST_F(TextRaster, BoldIsWiderInkThanRegular) {
  auto ink = [](uint8_t style) {
    Bitmap bmp(30, 30);
    Canvas& c = bmp.canvas();
    c.font = Font{"Fixedsys", 20, style, W};
    c.brushColor = K;
    c.textOut(0, 0, "H");
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) n += redOf(c.pixel(x, y));
    return n;
  };
  EXPECT_GT(ink(kBold), ink(kRegular));
}

}  // namespace
}  // namespace veltra

namespace veltra {
namespace {

// Repeated colour pairs are drawn from finished cells; they must match the blended ones.
TEST(TextRasterCache, RepeatedCellsMatchTheFirstBlendedOne) {
  Bitmap bmp(200, 40);
  Canvas& c = bmp.canvas();
  c.font = Font{"Fixedsys", 16, kBold, rgb(0, 128, 0)};
  c.brushColor = rgb(30, 0, 60);
  const int w = c.textWidth("@"), h = c.textHeight("@");
  for (int i = 0; i < 4; ++i) c.textOut(i * w, 0, "@");
  // A different pair in between must not disturb the cached one.
  c.font.color = rgb(255, 255, 255);
  c.textOut(0, 20, "@");
  c.font.color = rgb(0, 128, 0);
  c.textOut(5 * w, 0, "@");
  for (int i : {1, 2, 3, 5}) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(c.pixel(i * w + x, y), c.pixel(x, y)) << "copy " << i;
  }
}

}  // namespace
}  // namespace veltra
