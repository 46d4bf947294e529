#pragma once
#include <cstdint>
#include <vector>

#include "host/bitmap.h"
#include "host/window_services.h"
#include "slideshow/changed_cells.h"

namespace veltra {

// Draws the cells of one reveal frame straight into the window surface, and tells the window
// what changed.
//
// A reveal frame redraws every visible glyph of every column, and the columns overlap: at the
// densest settings the same grid cell is drawn two or three times a frame, in a colour of its
// own each time. Every cell lies on one grid of slots and rows and is opaque, so the fast path
// records per grid cell only the last write of the frame (its code and its two colours) and
// repaints, once, the cells whose record differs from what the surface already shows; the
// window hears of those cells only, or of the whole field when one put of it costs less. The
// pixels are exactly those of drawing every write in order. Where that cannot be guaranteed
// (glyphs of different widths or taller than a row, a write off the grid) the writes are drawn
// in order as they come.
class RevealRaster {
 public:
  enum class Path { Fast, Plain };
  // Plain forces drawing in order (the exactness tests compare both).
  void setPath(Path path) { path_ = path; }

  // A frame on `canvas`'s bitmap, whose cells are slotPitch x rowPitch apart from its top-left.
  void begin(Canvas& canvas, Bitmap& target, int slotPitch, int rowPitch);
  // Glyph `code` in colour fg over a cell filled with bg, its top-left at (x, y).
  void glyph(int x, int y, uint8_t code, Color fg, Color bg) {
    if (fast_) {
      if (int64_t* cell = gridCell(x, y)) {
        *cell = fg == bg ? solidRecord(fg) : glyphRecord(code, fg, bg);
        return;
      }
      if (pastTheEdge(x, y)) return;
      leaveGrid();
    }
    drawGlyph(x, y, code, fg, bg);
  }
  // A solid cell, one slot wide and one glyph high, in `colour`.
  void solid(int x, int y, Color colour) {
    if (fast_) {
      if (int64_t* cell = gridCell(x, y)) {
        *cell = solidRecord(colour);
        return;
      }
      if (pastTheEdge(x, y)) return;
      leaveGrid();
    }
    drawSolid(x, y, colour);
  }
  // Ends the frame: the bitmap holds it. The window is told of what changed, the bitmap's
  // top-left lying at `origin` on it; of the whole bitmap when `whole`. It hears of every
  // frame, even one that changed nothing.
  void finish(WindowServices& window, Point origin, bool whole);
  // The bitmap no longer shows what this raster painted (a new field was cleared).
  void forget() { shownValid_ = false; }

  // Figures of the last frame, for the tests and the benchmark.
  bool lastFrameFast() const { return frame_ == Frame::Grid; }
  int lastCellsPainted() const { return cellsPainted_; }

 private:
  // A grid record: the colours as 24-bit keys, the code, and what kind of cell it is. Zero is
  // no write (the frame's grid) or not known (what the surface shows).
  static constexpr int64_t kGlyph = int64_t{1} << 56, kSolid = int64_t{2} << 56;
  static int64_t colourKey(Color c) { return c == kNoPixel ? 0 : c & 0xFFFFFF; }
  static int64_t glyphRecord(uint8_t code, Color fg, Color bg) {
    return kGlyph | int64_t{code} << 48 | colourKey(bg) << 24 | colourKey(fg);
  }
  // A glyph whose colour is its cell's is the same block.
  static int64_t solidRecord(Color c) { return kSolid | colourKey(c) << 24 | colourKey(c); }

  int64_t* gridCell(int x, int y) {
    if (static_cast<unsigned>(x) >= slotIndex_.size() || static_cast<unsigned>(y) >= rowIndex_.size())
      return nullptr;
    const int32_t at = slotIndex_[x] | rowIndex_[y];  // -1 unless both lie on the grid
    return at < 0 ? nullptr : cur_.data() + slotIndex_[x] + rowIndex_[y];
  }
  // A cell whose top-left lies right of or below the bitmap draws nothing.
  bool pastTheEdge(int x, int y) const { return x >= 0 && y >= 0 && (x >= width_ || y >= height_); }
  bool gridFits(const RenderedGlyphs& glyphs) const;
  void build();
  void prepareWeights(const RenderedGlyphs& glyphs);
  void leaveGrid();
  void drawGlyph(int x, int y, uint8_t code, Color fg, Color bg);
  void drawSolid(int x, int y, Color colour);
  struct Pixels {
    Pixel* data;
    size_t stride;
    Pixel* at(int x, int y) const { return data + size_t(y) * stride + x; }
  };
  void paintCell(const Pixels& to, int slot, int row, int64_t record);
  // Paints the recorded cells that differ from what the surface shows; gathers their runs.
  void paintChanged();
  void addRun(int firstSlot, int endSlot, int top, int bottom);
  // The changed runs, or the whole bitmap where one put of it costs less.
  void reportRuns(WindowServices& window, Point origin);

  Path path_ = Path::Fast;
  Canvas* canvas_ = nullptr;
  Bitmap* target_ = nullptr;
  const RenderedGlyphs* glyphs_ = nullptr;
  int width_ = 0, height_ = 0, slotPitch_ = 1, rowPitch_ = 1, cellHeight_ = 0, cellWidth_ = 0;
  // How this frame draws: on the grid; in order from the start; in order after a write off
  // the grid.
  enum class Frame { Grid, InOrder, LeftGrid };
  Frame frame_ = Frame::InOrder;
  bool fast_ = false;  // frame_ == Frame::Grid, tested on every write
  int cellsPainted_ = 0;

  // The grid: slots_ x rows_ records, row by row; by x and by y the offset of the slot and the
  // row a cell there starts, or -1 off the grid.
  int slots_ = 0, rows_ = 0;
  std::vector<int32_t> slotIndex_, rowIndex_;
  std::vector<int64_t> cur_;    // the frame's last write per cell
  std::vector<int64_t> shown_;  // what the surface shows per cell while shownValid_
  bool shownValid_ = false;
  Bitmap::Revision targetSeen_;
  // The glyphs as whole cells ready to blend: per code, row and block of four pixels, the
  // weight of each pixel's coverage in each of its four channels (none outside the glyph's
  // box). Empty where that would take too much memory, or without the vector instructions.
  struct Weights {
    const RenderedGlyphs* glyphs = nullptr;
    int width = 0, height = 0, blocks = 0, lastX = 0;
    std::vector<int16_t> values;
  };
  Weights weights_;
  std::vector<Rect> runs_;  // the changed cells, row by row, in bitmap coordinates
  ChangedCells changed_;    // the cells drawn in order, on a frame off the grid
};

}  // namespace veltra
