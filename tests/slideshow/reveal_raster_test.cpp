// The reveal's fast drawing path against drawing every cell in order: the same shows must
// leave the same window pixels, frame after frame; and the window hears of what changed,
// as runs of cells or as the whole field, whichever one put costs less.
#include <gtest/gtest.h>

#include "show_fixture.h"

namespace veltra::test {
namespace {

// Runs the show until the window has been told of one more frame.
void nextFrame(ShowFixture& f) {
  const int seen = f.window.invalidations;
  f.runUntil([&] { return f.window.invalidations > seen; });
}

// The field's glyphs are all one slot wide and no taller than a row.
bool fitsTheGrid(ShowFixture& f) {
  const RenderedGlyphs& glyphs = f.show().backBuffer->canvas().renderedGlyphs();
  bool fits = glyphs.cellHeight <= f.field().fontHeight;
  for (const Glyph& g : glyphs.glyphs) fits = fits && g.advance == f.field().glyphWidth;
  return fits;
}

struct Pair {
  ShowFixture fast, inOrder;

  Pair(Size screen, Size picture, const ShowSettings& settings) {
    for (ShowFixture* f : {&fast, &inOrder}) {
      f->window.screen = screen;
      f->startShow({f->bmp("a.bmp", picture.width, picture.height, positionColor)}, settings);
    }
    inOrder.show().raster.setPath(RevealRaster::Path::Plain);
    for (ShowFixture* f : {&fast, &inOrder}) f->runToReveal();
  }
  // Frame by frame to the end of the reveal: the same pixels after each; false on the first
  // difference. `gridFrames` counts the fast path's frames on the grid.
  bool sameReveal(int& gridFrames, int& frames, const std::string& label) {
    while (fast.at(SlideShow::Step::Reveal)) {
      nextFrame(fast);
      nextFrame(inOrder);
      ++frames;
      if (fast.show().raster.lastFrameFast()) ++gridFrames;
      if (!samePixels(fast.screen(), inOrder.screen())) {
        ADD_FAILURE() << label << ": windows differ after frame " << frames;
        return false;
      }
    }
    return true;
  }
};

TEST(RevealRaster, FastPathDrawsThePixelsOfDrawingInOrder) {
  struct Case {
    const char* name;
    ShowSettings settings;
    Size screen, picture;
    bool grid;  // whether the faces the names map to here fit the grid (one width, no taller than a row)
  };
  const Color back = rgb(30, 0, 60);
  const Case cases[] = {
      {"normal, speed 1", {.density = 3}, {200, 150}, {160, 120}, true},
      {"solid, coloured background",
       {.solid = true, .density = 3, .speed = 2, .back = back},
       {200, 150},
       {90, 70},
       true},
      {"dense and fast (levels 5 3 5), white font",
       {.density = 5, .length = 3, .speed = 5, .font_ = rgb(255, 255, 255)},
       {240, 160},
       {240, 160},
       true},
      // Cells less than four pixels wide, and large ones, are painted as box and fills.
      {"font height 5", {.density = 4, .speed = 3, .fontSize = 5, .back = back}, {160, 100}, {150, 90}, true},
      {"font height 80",
       {.solid = true, .density = 2, .speed = 1, .fontSize = 80},
       {480, 360},
       {300, 200},
       true},
      {"automatic size",
       {.density = 2, .length = 2, .speed = 3, .fontSize = 0},
       {400, 300},
       {400, 300},
       true},
      {"proportional glyphs",
       {.density = 5, .speed = 2, .font = "MS Sans Serif"},
       {200, 150},
       {160, 120},
       false},
  };
  for (const Case& c : cases) {
    Pair pair(c.screen, c.picture, c.settings);
    int gridFrames = 0, frames = 0;
    if (!pair.sameReveal(gridFrames, frames, c.name)) continue;
    EXPECT_GT(frames, 20) << c.name;
    const bool fits = fitsTheGrid(pair.fast);
#ifndef _WIN32
    EXPECT_EQ(fits, c.grid) << c.name;  // under wine every classic face maps to one font
#endif
    EXPECT_EQ(gridFrames, fits ? frames : 0) << c.name;
  }
}

TEST(RevealRaster, WriteOffTheGridFallsBackWithinTheFrame) {
  // A column moved off the slot grid: the frame is finished in order from that write on, and
  // the next ones are on the grid again.
  Pair pair({200, 150}, {200, 150}, {.density = 4, .speed = 2, .back = rgb(20, 20, 20)});
  for (int i = 0; i < 10; ++i) {
    nextFrame(pair.fast);
    nextFrame(pair.inOrder);
  }
  for (ShowFixture* f : {&pair.fast, &pair.inOrder}) {
    GlyphField& s = f->field();
    for (int i = 1; i <= s.columnCount; ++i)
      if (s.headY[i] > 3 * s.fontHeight) {
        s.columnX[i] = static_cast<uint16_t>(s.columnX[i] + 1);
        break;
      }
  }
  nextFrame(pair.fast);
  nextFrame(pair.inOrder);
  EXPECT_FALSE(pair.fast.show().raster.lastFrameFast());
  EXPECT_TRUE(samePixels(pair.fast.screen(), pair.inOrder.screen()));
  int gridFrames = 0, frames = 0;
  pair.sameReveal(gridFrames, frames, "after");
  EXPECT_GT(gridFrames, 0);
}

TEST(RevealRaster, DrawingByOthersBetweenFramesIsRepaired) {
  // Something else draws over the field between two frames: the cells the next frames write
  // again, even where their record did not change, must come out as drawing in order leaves them.
  Pair pair({200, 150}, {200, 150}, {.density = 3, .speed = 1});
  for (int i = 0; i < 10; ++i) {
    nextFrame(pair.fast);
    nextFrame(pair.inOrder);
  }
  for (ShowFixture* f : {&pair.fast, &pair.inOrder})
    f->screen().canvas().fillRect({0, 0, 200, 150}, rgb(255, 0, 0));
  int gridFrames = 0, frames = 0;
  pair.sameReveal(gridFrames, frames, "after");
  EXPECT_EQ(gridFrames, frames);
}

// A raster on a plain bitmap, its window keeping the screen from the reports alone.
struct RasterStage {
  VirtualClock clock;
  FakeWindow window{clock};
  Bitmap surface{480, 320};
  RevealRaster raster;

  RasterStage() {
    surface.canvas().font = Font{"Fixedsys", 13, kBold, 0};
    window.mirror(surface);
  }
  Canvas& canvas() { return surface.canvas(); }
  int slot() { return canvas().glyphWidth(0); }
  // One frame writing glyph `code` in `colour` into every slot of the rows from..to.
  void frame(int fromRow, int toRow, uint8_t code, Color colour) {
    raster.begin(canvas(), surface, slot(), 13);
    for (int r = fromRow; r <= toRow; ++r)
      for (int x = 0; x < surface.width(); x += slot()) raster.glyph(x, 13 * r, code, colour, 0);
    raster.finish(window, {0, 0}, false);
  }
};

TEST(RevealRaster, TheWindowHearsOfTheChangedCellsOrOfTheWholeFieldWhereThatCostsLess) {
  RasterStage stage;
  // A few changed cells: runs of cells, and the screen kept from them is the surface's.
  stage.frame(1, 1, 'A', rgb(0, 200, 0));
  size_t seen = stage.window.rects.size();
  stage.raster.begin(stage.canvas(), stage.surface, stage.slot(), 13);
  stage.raster.glyph(0, 13, 'B', rgb(0, 200, 0), 0);
  stage.raster.glyph(stage.slot() * 5, 13, 'A', rgb(0, 200, 0), 0);  // as it stands: no change
  stage.raster.glyph(stage.slot() * 9, 26, 'C', rgb(200, 0, 0), 0);
  stage.raster.finish(stage.window, {0, 0}, false);
  ASSERT_EQ(stage.window.rects.size() - seen, 2u);
  EXPECT_EQ(stage.window.rects[seen].width, stage.slot());
  EXPECT_EQ(stage.window.badRects, "");
  EXPECT_TRUE(samePixels(stage.window.shown, stage.surface));

  // Nothing changed: the window still hears of the frame, of no rectangle.
  const int frames = stage.window.invalidations;
  seen = stage.window.rects.size();
  stage.raster.begin(stage.canvas(), stage.surface, stage.slot(), 13);
  stage.raster.glyph(0, 13, 'B', rgb(0, 200, 0), 0);
  stage.raster.finish(stage.window, {0, 0}, false);
  EXPECT_EQ(stage.window.invalidations, frames + 1);
  EXPECT_EQ(stage.window.rects.size(), seen);

  // Every other cell of every row changed: the many runs cost more than one put of the field.
  stage.frame(0, 24, 'Z', rgb(0, 0, 250));
  seen = stage.window.rects.size();
  stage.raster.begin(stage.canvas(), stage.surface, stage.slot(), 13);
  for (int r = 0; r <= 24; ++r)
    for (int x = 0; x < stage.surface.width(); x += 2 * stage.slot())
      stage.raster.glyph(x, 13 * r, 'Y', 0xFF, 0);
  stage.raster.finish(stage.window, {0, 0}, false);
  ASSERT_EQ(stage.window.rects.size() - seen, 1u);
  EXPECT_EQ(stage.window.rects.back(), (Rect{0, 0, 480, 320}));
  EXPECT_TRUE(samePixels(stage.window.shown, stage.surface));
}

}  // namespace
}  // namespace veltra::test
