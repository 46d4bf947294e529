// The fast drawing path against the plain one: the same frames, drawn cell by cell with
// textOut into a cleared window surface, must give the same window pixels, frame after frame.
#include <gtest/gtest.h>

#include <cstring>

#include "rain_fixture.h"

namespace veltra::test {
namespace {

struct ExactCase {
  const char* name;
  RainSettings settings;
  Size screen;
  bool gridPath;  // whether the fast path can use the grid for these glyphs
};

RainSettings with(std::string font, int size, int style, Color fontColor, Color back, int density, int length,
                  int speed) {
  RainSettings r;
  r.fontName = std::move(font);
  r.size = size;
  r.style = style;
  r.font = fontColor;
  r.back = back;
  r.density = density;
  r.length = length;
  r.speed = speed;
  return r;
}

void expectSameRun(RainRun& fast, RainRun& plain, int frames, bool gridPath, const std::string& label) {
  for (int f = 1; f <= frames; ++f) {
    fast.frames(1);
    plain.frames(1);
    ASSERT_EQ(fast.rain().raster.lastFrameFast(), gridPath) << label << " frame " << f;
    ASSERT_TRUE(samePixels(fast.surface(), plain.surface())) << label << ": windows differ after frame " << f;
  }
}

TEST(RainRaster, FastPathDrawsThePixelsOfThePlainPath) {
  const Color black = rgb(0, 0, 0), green = rgb(0, 128, 0);
  const ExactCase cases[] = {
      {"defaults", RainSettings{}, {1024, 768}, true},
      {"speed 3 over a coloured background",
       with("Fixedsys", 13, 1, rgb(200, 100, 50), rgb(40, 0, 90), 3, 2, 3),
       {640, 480},
       true},
      {"proportional, speed 2, dense",
       with("MS Sans Serif", 13, 0, green, rgb(30, 60, 90), 5, 5, 2),
       {400, 300},
       true},
      {"proportional, speed 5, white background",
       with("MS Sans Serif", 9, 1, green, rgb(255, 255, 255), 5, 3, 5),
       {300, 200},
       true},
      {"densest: height 5, density 5, length 5",
       with("Fixedsys", 5, 1, green, black, 5, 5, 1),
       {320, 240},
       true},
      {"densest at speed 5, the bottom edge cuts the last row",
       with("Fixedsys", 5, 1, green, rgb(20, 40, 60), 5, 5, 5),
       {317, 241},
       true},
      // Large cells fill the store of rendered cells early: the rest are painted directly.
      {"large cells, dense", with("Fixedsys", 40, 1, green, rgb(10, 20, 30), 5, 3, 1), {650, 500}, true},
      {"automatic size", with("Courier New", 0, 0, rgb(0, 0, 255), black, 2, 3, 2), {800, 600}, true},
      {"glyphs taller than the row pitch",
       with("MS Sans Serif", 20, 0, green, rgb(9, 9, 9), 4, 2, 2),
       {400, 300},
       false},
  };
  for (const ExactCase& c : cases) {
    RainRun fast(c.settings, c.screen, 7, RainRaster::Path::Fast);
    RainRun plain(c.settings, c.screen, 7, RainRaster::Path::Plain);
    expectSameRun(fast, plain, 80, c.gridPath, c.name);
  }
}

// Small cells of one width are copied from pictures drawn once: a colour changed between
// frames must give pictures of the new colour, not the ones stored before.
TEST(RainRaster, StoredCellsFollowAChangeOfColour) {
  const RainSettings settings = with("Fixedsys", 5, 1, rgb(0, 128, 0), rgb(0, 0, 0), 5, 5, 2);
  RainRun fast(settings, {320, 240}, 5, RainRaster::Path::Fast);
  RainRun plain(settings, {320, 240}, 5, RainRaster::Path::Plain);
  expectSameRun(fast, plain, 10, true, "before");
  EXPECT_TRUE(fast.rain().raster.lastFrameFromStoredCells());
  for (RainRun* run : {&fast, &plain}) {
    run->form().run.settings.headColor = rgb(255, 0, 0);
    run->form().run.settings.fontColor = rgb(0, 0, 255);
  }
  expectSameRun(fast, plain, 5, true, "after");
}

TEST(RainRaster, WriteOffTheGridFallsBackWithinTheFrame) {
  // A column moved off the slot grid: the frame is finished plainly from that write on.
  const RainSettings settings = with("Fixedsys", 13, 1, rgb(0, 128, 0), rgb(20, 20, 20), 3, 1, 2);
  RainRun fast(settings, {480, 320}, 3, RainRaster::Path::Fast);
  RainRun plain(settings, {480, 320}, 3, RainRaster::Path::Plain);
  expectSameRun(fast, plain, 30, true, "before");
  for (RainRun* run : {&fast, &plain}) {
    GlyphField& s = run->field();
    for (int i = 1; i <= s.columnCount; ++i)
      if (s.headY[i] > 0) {
        s.columnX[i] = static_cast<uint16_t>(s.columnX[i] + 1);
        break;
      }
  }
  fast.frames(1);
  plain.frames(1);
  EXPECT_FALSE(fast.rain().raster.lastFrameFast());
  EXPECT_TRUE(samePixels(fast.surface(), plain.surface()));
}

TEST(RainRaster, DrawingByOthersBetweenFramesIsRepaired) {
  // Something else draws on the window between two frames, with a font, pen and brush of its
  // own: the next frame must still leave the window exactly as a whole redraw would, and
  // the other drawer's canvas keeps what it set.
  const RainSettings settings = with("Fixedsys", 13, 1, rgb(0, 128, 0), rgb(0, 0, 0), 2, 2, 1);
  RainRun fast(settings, {480, 320}, 11, RainRaster::Path::Fast);
  RainRun plain(settings, {480, 320}, 11, RainRaster::Path::Plain);
  expectSameRun(fast, plain, 20, true, "before");
  const Font other{"Courier New", 24, kBold, rgb(9, 8, 7)};
  for (RainRun* run : {&fast, &plain}) {
    Canvas& window = run->form().canvas();
    window.brushColor = rgb(255, 0, 0);
    window.penColor = rgb(1, 2, 3);
    window.fillRect(100, 100, 300, 200);
    window.font = other;
    window.textOut(150, 20, "OTHER");
  }
  expectSameRun(fast, plain, 3, true, "after");
  const Canvas& window = fast.form().canvas();
  EXPECT_EQ(window.brushColor, rgb(255, 0, 0));
  EXPECT_EQ(window.penColor, rgb(1, 2, 3));
  EXPECT_TRUE(window.font.sameFace(other));
  EXPECT_EQ(window.font.color, other.color);
}

// A window surface still as a zero-filled store gave it is black already: on a black
// background the first frame draws only its glyphs, over pixels nobody cleared, and tells the
// window of those cells alone. Frame after frame, the surface shows the colours of a run on an
// ordinary surface, and the window what the surface holds.
TEST(RainRaster, AnUntouchedZeroFilledSurfaceIsNotClearedAgain) {
  struct Case {
    const char* name;
    RainSettings settings;
    bool firstFramePartial;
  };
  const Case cases[] = {
      {"black background", RainSettings{}, true},
      {"dark background, filled at the start",
       with("Fixedsys", 13, 1, rgb(0, 128, 0), rgb(0, 0, 40), 3, 2, 1), false},
  };
  for (const Case& c : cases) {
    ZeroFilledStore store;
    RainRun zeroed(c.settings, {640, 480}, 9, RainRaster::Path::Fast, {}, &store);
    RainRun cleared(c.settings, {640, 480}, 9);
    FakeWindow& window = zeroed.fixture.window;
    window.mirror(zeroed.surface());
    auto run = [&](int frames, const char* when, bool start) {
      for (int f = 1; f <= frames; ++f) {
        const int whole = window.wholeInvalidations;
        zeroed.frames(1);
        cleared.frames(1);
        if (start && f == 1) {
          EXPECT_EQ(window.wholeInvalidations == whole, c.firstFramePartial) << c.name;
        }
        ASSERT_TRUE(sameColours(zeroed.surface(), cleared.surface()))
            << c.name << " " << when << ": frame " << f;
        ASSERT_TRUE(sameColours(window.shown, zeroed.surface()))
            << c.name << " " << when << ": window, frame " << f;
        ASSERT_EQ(window.badRects, "") << c.name;
      }
    };
    run(30, "at the start", true);
    const Bitmap& surface = zeroed.surface();
    int neverWritten = 0;
    for (int y = 0; y < surface.height(); ++y)
      for (int x = 0; x < surface.width(); ++x) neverWritten += bitsOf(surface.row(y)[x]) == 0;
    EXPECT_EQ(neverWritten > 0, c.firstFramePartial) << c.name;
    // A larger screen: the store's new pixels next to the kept ones.
    for (RainRun* r : {&zeroed, &cleared}) {
      r->fixture.window.screen = {800, 520};
      r->form().screenResized();
    }
    run(20, "resized", false);
  }
}

// The window shows only what it is told changed: a screen kept up to date from the
// invalidated rectangles alone must equal the surface after every frame. The rectangles of a
// frame are a clip list for the display server, so they must also be disjoint and banded.
TEST(RainRaster, TheWindowIsToldOfEveryChangedPixelInDisjointBandedRuns) {
  const Color green = rgb(0, 128, 0);
  const ExactCase cases[] = {
      {"defaults", RainSettings{}, {1024, 768}, true},
      {"proportional, dense",
       with("MS Sans Serif", 13, 0, green, rgb(30, 60, 90), 5, 5, 2),
       {400, 300},
       true},
      {"densest, an edge cuts the last slot and row",
       with("Fixedsys", 5, 1, green, rgb(0, 0, 0), 5, 5, 1),
       {317, 241},
       true},
  };
  for (const ExactCase& c : cases) {
    RainRun run(c.settings, c.screen, 5);
    FakeWindow& window = run.fixture.window;
    const Bitmap& surface = run.surface();
    Bitmap shown(surface.width(), surface.height());
    auto copy = [&](int x0, int y0, int x1, int y1) {
      for (int y = y0; y < y1; ++y)
        std::memcpy(shown.row(y) + x0, surface.row(y) + x0, sizeof(Pixel) * size_t(x1 - x0));
    };
    copy(0, 0, surface.width(), surface.height());
    int partialFrames = 0;
    for (int f = 1; f <= 60; ++f) {
      window.rects.clear();
      const int whole = window.wholeInvalidations;
      run.frames(1);
      if (window.wholeInvalidations != whole) {
        copy(0, 0, surface.width(), surface.height());
        continue;
      }
      ++partialFrames;
      const std::vector<Rect>& rects = window.rects;
      for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= surface.width() &&
                    r.y + r.height <= surface.height())
            << c.name << " frame " << f << ": a rectangle outside the surface";
        if (i > 0) {
          const Rect& p = rects[i - 1];
          const bool sameBand = r.y == p.y && r.height == p.height && r.x >= p.x + p.width;
          ASSERT_TRUE(sameBand || r.y >= p.y + p.height)
              << c.name << " frame " << f << ": rectangle " << i << " overlaps or is out of order";
        }
        copy(r.x, r.y, r.x + r.width, r.y + r.height);
      }
      ASSERT_TRUE(samePixels(shown, surface)) << c.name << ": a change was not invalidated in frame " << f;
    }
    EXPECT_GT(partialFrames, 50) << c.name;
  }
}

}  // namespace
}  // namespace veltra::test
