#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "host/bitmap.h"
#include "host/window_services.h"

namespace veltra {

// Draws the glyph cells of one code-rain frame straight into the window surface, and asks the
// window to show what changed.
//
// Every cell of a frame lies on one grid of slots and rows and is painted opaque, so the
// densest settings issue some hundred thousand cells a frame that mostly cover one another. The fast path
// records, per grid cell, which writes of the frame can still be seen (the last one, and for
// a proportional font the earlier wider ones whose right parts stick out) and repaints only
// the grid cells whose record differs from what the surface already shows; the window is asked
// to show only those cells, as runs of cells row by row. Each changed pixel is written once, in the surface
// the display reads: no frame is composed anywhere else first. The pixels are exactly those of the plain
// path, which clears the surface and draws every cell with textOut in order: where that cannot
// be guaranteed (glyphs larger than the grid cell, a write off the grid, or someone else drew
// into the surface) the frame is drawn whole.
class RainRaster {
 public:
  static constexpr int kMaxColours = 16;
  enum class Path { Fast, Plain };

  struct Frame {
    Bitmap* target = nullptr;  // the window surface
    Canvas* canvas = nullptr;  // the rain's own canvas on it (its font is the glyphs')
    int slotPitch = 1;         // glyphWidth
    int rowPitch = 1;          // fontHeight
    Color background = 0;
    std::array<Color, kMaxColours> colours{};  // put() names them by index
  };

  // Plain forces the reference path (the exactness tests compare both).
  void setPath(Path path) { path_ = path; }

  // Starts a frame. The canvas font is the glyphs' font; its pen and brush become the background.
  void begin(const Frame& frame);
  // Draws glyph `code` with its cell's top-left at (x, y) in colours[colour].
  void put(int x, int y, uint8_t code, int colour) {
    ++cellsIssued_;
    if (!plain_) {
      const uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y + kTopMargin);
      if (ux < slotOffset_.size() && uy < rowOffset_.size()) {
        const int32_t slot = slotOffset_[ux], row = rowOffset_[uy];
        if ((slot | row) >= 0) {
          if (storedCells_)
            recordOnly(cur_.data() + row + slot, code, colour);
          else
            record(cur_.data() + row + slot, code, colour);
          return;
        }
      }
      leaveGrid();
    }
    drawPlain(x, y, code, colour);
  }
  // Ends the frame: the surface holds the finished frame and its changed part is invalidated.
  void finish(WindowServices& services);
  // The next frame draws the whole surface (a new field starts).
  void forget() { prevValid_ = false; }

  // Figures of the last frame, for the benchmark.
  bool lastFrameFast() const { return !plain_; }
  bool lastFrameFromStoredCells() const { return !plain_ && storedCells_; }
  int lastCellsPainted() const { return cellsPainted_; }
  int lastCellsIssued() const { return cellsIssued_; }

 private:
  // Cells may start this far above the top edge (the frame draws them clipped); a cell
  // higher up leaves the grid.
  static constexpr int kTopMargin = 9;

  struct Layout {
    const Bitmap* target = nullptr;
    int width = 0, height = 0, slotPitch = 0, rowPitch = 0;
    const RenderedGlyphs* glyphs = nullptr;
    Color background = 0;
    std::array<Color, kMaxColours> colours{};
    bool operator==(const Layout&) const = default;
  };

  static int distinctAdvances(const RenderedGlyphs& glyphs);
  bool gridFits(const Frame& frame, const RenderedGlyphs& glyphs) const;
  void build(const Layout& layout);
  void record(uint16_t* cell, uint8_t code, int colour) {
    // A cell keeps its visible writes as a stack of strictly narrowing glyphs: a new write
    // hides every earlier one that is not wider.
    const uint16_t width = advance_[code];
    int depth = cell[0];
    while (depth > 0 && advance_[cell[depth] & 0xFF] <= width) --depth;
    cell[++depth] = static_cast<uint16_t>(code | colour << 8);
    cell[0] = static_cast<uint16_t>(depth);
    lastColour_ = colour;
  }
  // record() where every glyph is as wide: the new write hides all earlier ones.
  void recordOnly(uint16_t* cell, uint8_t code, int colour) {
    cell[0] = 1;
    cell[1] = static_cast<uint16_t>(code | colour << 8);
    lastColour_ = colour;
  }
  void drawPlain(int x, int y, uint8_t code, int colour);
  void leaveGrid();
  // The surface's pixels, taken once per pass (every write access counts as a change).
  struct Pixels {
    Pixel* data;
    size_t stride;
    Pixel* at(int x, int y) const { return data + size_t(y) * stride + x; }
  };
  static Pixels pixelsOf(Bitmap& bitmap) { return {bitmap.row(0), size_t(bitmap.width())}; }
  void paintCell(const Pixels& to, int slot, int row, const uint16_t* cell);
  void drawRecord(const Pixels& to, int x0, int y0, int x1, int top, int y1, const uint16_t* cell);
  void fillBox(const Pixels& to, int x0, int y0, int x1, int y1);
  void paintAll(const std::vector<uint16_t>& grid);
  void repaintRow(int row, const Pixels& to);
  void repaintRowOfStoredCells(int row, const Pixels& to);
  // The finished picture of a grid cell of a stored-cell grid.
  const Pixel* storedCell(const uint16_t* cell) {
    if (cell[0] == 0) return emptyCell_.data();
    const unsigned code = cell[1] & 0xFFu, colour = cell[1] >> 8;
    if (!cellStored_[colour].test(code)) return storeCell(cell);
    return cellStore_[colour].data() + code * cellPixels_;
  }
  const Pixel* storeCell(const uint16_t* cell);
  void addRun(int firstSlot, int endSlot, int top, int bottom);

  Path path_ = Path::Fast;
  Frame frame_;
  bool plain_ = true;
  int lastColour_ = -1;
  int cellsPainted_ = 0;
  int cellsIssued_ = 0;

  // The grid: slots_ x rows_ cells of stride_ uint16 each ([0] depth, then code | colour << 8),
  // row 0 at y = firstRow_ * rowPitch.
  Layout layout_;
  int slots_ = 0, rows_ = 0, firstRow_ = 0, stride_ = 0;
  std::vector<int32_t> slotOffset_;  // by x: the slot's offset in the grid, or -1 off the grid
  std::vector<int32_t> rowOffset_;   // by y + kTopMargin: the row's offset, or -1
  std::array<uint16_t, 256> advance_{};
  Pixel background_{};
  std::array<Pixel, kMaxColours> foreground_{};
  std::vector<uint16_t> cur_, prev_;
  // Small cells of glyphs all one width: every grid cell then shows one of a few pictures (a
  // code in a colour, or no glyph), each drawn once into this store and copied whole from it.
  static constexpr int kMaxStoredCellPixels = 256;
  bool storedCells_ = false;
  int cellPixels_ = 0;
  std::array<std::vector<Pixel>, kMaxColours> cellStore_;  // by colour: 256 cells, by code
  std::array<std::bitset<256>, kMaxColours> cellStored_;
  std::vector<Pixel> emptyCell_;
  // prev_ is what the surface shows while the surface's revision is targetSeen_.
  bool prevValid_ = false;
  Bitmap::Revision targetSeen_;
  std::vector<Rect> runs_;  // the surface's changed parts, row by row
};

}  // namespace veltra
