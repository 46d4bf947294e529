#include "rain/rain_raster.h"

#include <algorithm>
#include <cstring>

namespace veltra {

namespace {
// Largest grid (cells times their stride) worth keeping; beyond it the plain path draws.
constexpr int64_t kMaxGridEntries = int64_t{1} << 24;

bool sameCell(const uint16_t* a, const uint16_t* b) {
  if (a[0] != b[0]) return false;
  for (int k = 1; k <= a[0]; ++k)
    if (a[k] != b[k]) return false;
  return true;
}
}  // namespace

int RainRaster::distinctAdvances(const RenderedGlyphs& glyphs) {
  std::array<int, 256> advances;
  for (int code = 0; code < 256; ++code) advances[code] = glyphs.glyphs[code].advance;
  std::sort(advances.begin(), advances.end());
  return static_cast<int>(std::unique(advances.begin(), advances.end()) - advances.begin());
}

bool RainRaster::gridFits(const Frame& frame, const RenderedGlyphs& glyphs) const {
  const int w = frame.target->width(), h = frame.target->height();
  if (w <= 0 || h <= 0 || frame.slotPitch <= 0 || frame.rowPitch <= 0) return false;
  // A glyph larger than its grid cell spills into the neighbours: only plain drawing is exact.
  if (glyphs.cellHeight > frame.rowPitch) return false;
  for (const Glyph& g : glyphs.glyphs)
    if (g.advance > frame.slotPitch) return false;
  const int64_t cells = int64_t{(w + frame.slotPitch - 1) / frame.slotPitch} * (h / frame.rowPitch + 2);
  return cells * (1 + distinctAdvances(glyphs)) <= kMaxGridEntries;
}

void RainRaster::build(const Layout& layout) {
  layout_ = layout;
  const int w = layout.width, h = layout.height, gw = layout.slotPitch, fh = layout.rowPitch;
  const RenderedGlyphs& glyphs = *layout.glyphs;

  for (int code = 0; code < 256; ++code) advance_[code] = static_cast<uint16_t>(glyphs.glyphs[code].advance);
  // The widths in a cell's stack strictly narrow: each distinct advance holds at most one place.
  stride_ = 1 + distinctAdvances(glyphs);
  slots_ = (w + gw - 1) / gw;
  firstRow_ = fh <= kTopMargin ? -1 : 0;
  rows_ = (h - 1) / fh - firstRow_ + 1;

  slotOffset_.assign(w, -1);
  for (int s = 0; s < slots_; ++s) slotOffset_[s * gw] = s * stride_;
  rowOffset_.assign(h + kTopMargin, -1);
  for (int r = 0; r < rows_; ++r) {
    const int y = (r + firstRow_) * fh;
    if (y + kTopMargin >= 0) rowOffset_[y + kTopMargin] = r * slots_ * stride_;
  }
  background_ = toNative(layout.background);
  for (int c = 0; c < kMaxColours; ++c) foreground_[c] = toNative(layout.colours[c]);
  const size_t entries = static_cast<size_t>(slots_) * rows_ * stride_;
  cur_.assign(entries, 0);
  prev_.assign(entries, 0);
  prevValid_ = false;

  // One width: a cell's stack holds at most one write.
  cellPixels_ = gw * fh;
  storedCells_ = stride_ == 2 && cellPixels_ <= kMaxStoredCellPixels;
  for (std::bitset<256>& stored : cellStored_) stored.reset();
  emptyCell_.assign(storedCells_ ? cellPixels_ : 0, background_);
}

void RainRaster::begin(const Frame& frame) {
  frame_ = frame;
  cellsPainted_ = 0;
  cellsIssued_ = 0;
  lastColour_ = -1;
  Canvas& canvas = *frame.canvas;
  canvas.penColor = canvas.brushColor = frame.background;
  const RenderedGlyphs& glyphs = canvas.renderedGlyphs();
  Bitmap& target = *frame.target;
  if (path_ == Path::Plain || !gridFits(frame, glyphs)) {
    plain_ = true;
    prevValid_ = false;
    canvas.rectangle(0, 0, target.width(), target.height());
    return;
  }
  Layout layout{&target,        target.width(), target.height(),  frame.slotPitch,
                frame.rowPitch, &glyphs,        frame.background, frame.colours};
  if (!(layout == layout_) || cur_.empty()) build(layout);
  std::fill(cur_.begin(), cur_.end(), uint16_t{0});
  plain_ = false;
}

void RainRaster::drawPlain(int x, int y, uint8_t code, int colour) {
  Canvas& canvas = *frame_.canvas;
  canvas.font.color = frame_.colours[colour];
  canvas.glyphOut(x, y, code);
}

void RainRaster::fillBox(const Pixels& to, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) fillPixels(to.at(x0, y), x1 - x0, background_);
}

// Paints one grid cell from its record: the background, then each visible write from the
// widest (oldest) to the narrowest (newest), clipped at the surface's edges.
void RainRaster::paintCell(const Pixels& to, int slot, int row, const uint16_t* cell) {
  const int gw = layout_.slotPitch, fh = layout_.rowPitch;
  const int x0 = slot * gw, y0 = (row + firstRow_) * fh;
  drawRecord(to, x0, y0, std::min(x0 + gw, layout_.width), std::max(y0, 0), std::min(y0 + fh, layout_.height),
             cell);
}

// The grid cell whose top-left is (x0, y0), drawn where it lies in x0..x1-1, top..y1-1.
void RainRaster::drawRecord(const Pixels& to, int x0, int y0, int x1, int top, int y1, const uint16_t* cell) {
  if (top >= y1) return;
  const int depth = cell[0];
  if (depth == 0) return fillBox(to, x0, top, x1, y1);
  const int glyphBottom = std::min(y0 + layout_.glyphs->cellHeight, y1);
  const int widest = advance_[cell[1] & 0xFF];
  if (x0 + widest < x1) fillBox(to, x0 + widest, top, x1, glyphBottom);
  if (glyphBottom < y1) fillBox(to, x0, std::max(glyphBottom, top), x1, y1);
  for (int k = 1; k <= depth; ++k) {
    const Glyph& g = layout_.glyphs->glyphs[cell[k] & 0xFF];
    // The glyph's cell: background where its box does not reach, coverage within it.
    const int n = std::min(g.advance, x1 - x0);
    fillBox(to, x0, top, x0 + n, glyphBottom);
    const int bx0 = std::max(g.left, 0), bx1 = std::min(g.left + g.width, n);
    const int by0 = std::max(top - y0, g.top), by1 = std::min(glyphBottom - y0, g.top + g.rows);
    if (bx0 < bx1 && by0 < by1)
      glyphRows(to.at(x0 + bx0, y0 + by0), to.stride,
                g.coverage.data() + size_t(by0 - g.top) * g.width + (bx0 - g.left), g.width, bx1 - bx0,
                by1 - by0, background_, foreground_[cell[k] >> 8]);
  }
}

// Draws a grid cell's picture into the store, the first time it is asked for.
const Pixel* RainRaster::storeCell(const uint16_t* cell) {
  const int code = cell[1] & 0xFF, colour = cell[1] >> 8;
  std::vector<Pixel>& store = cellStore_[colour];
  if (store.size() != size_t(256) * cellPixels_) store.resize(size_t(256) * cellPixels_);
  Pixel* picture = store.data() + size_t(code) * cellPixels_;
  const int gw = layout_.slotPitch;
  drawRecord({picture, size_t(gw)}, 0, 0, gw, 0, layout_.rowPitch, cell);
  cellStored_[colour].set(code);
  return picture;
}

void RainRaster::paintAll(const std::vector<uint16_t>& grid) {
  const Pixels to = pixelsOf(*frame_.target);
  for (int r = 0; r < rows_; ++r)
    for (int s = 0; s < slots_; ++s) paintCell(to, s, r, grid.data() + (size_t(r) * slots_ + s) * stride_);
}

// A write off the grid: what the frame recorded so far goes into the surface (every cell,
// empty ones as background, which is the cleared frame plus those writes), and the rest of
// the frame is drawn plainly.
void RainRaster::leaveGrid() {
  paintAll(cur_);
  plain_ = true;
  prevValid_ = false;
}

void RainRaster::finish(WindowServices& services) {
  if (plain_) {
    services.invalidate();
    return;
  }
  Bitmap& target = *frame_.target;
  if (lastColour_ >= 0) frame_.canvas->font.color = frame_.colours[lastColour_];

  // Unless the surface still shows the previous record (nobody else drew into it since), the
  // frame starts from a cleared surface and goes to the window whole. A surface still all a
  // zero-filled store's black is cleared already on a black background, and is what its
  // window shows: only the cells drawn go out, and the pages no glyph reaches stay untouched.
  const bool blank = target.untouchedBlack() && background_ == toNative(0);
  const bool whole = !blank && (!prevValid_ || !(target.revision() == targetSeen_));
  if (whole) fillBox(pixelsOf(target), 0, 0, target.width(), target.height());
  if (whole || blank) std::fill(prev_.begin(), prev_.end(), uint16_t{0});
  const Pixels to = pixelsOf(target);
  runs_.clear();
  for (int r = 0; r < rows_; ++r) storedCells_ ? repaintRowOfStoredCells(r, to) : repaintRow(r, to);
  cur_.swap(prev_);
  prevValid_ = true;
  targetSeen_ = target.revision();

  if (whole)
    services.invalidate();
  else if (!runs_.empty())
    services.invalidateRects(runs_);
}

namespace {
// The first index from `from` on where a and b differ, or n.
size_t firstDifference(const uint16_t* a, const uint16_t* b, size_t from, size_t n) {
  size_t i = from;
  for (; i + 4 <= n; i += 4) {
    uint64_t x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}
}  // namespace

// Repaints the cells of one grid row whose record changed, and adds the row's changed runs
// of cells to the frame's rectangles: only the pixels that changed go to the window. The
// rectangles come banded (one height per row, left to right, disjoint), as a clip region or
// a window region takes them.
void RainRaster::repaintRow(int r, const Pixels& to) {
  const int y0 = (r + firstRow_) * layout_.rowPitch;
  const int top = std::max(y0, 0), bottom = std::min(y0 + layout_.rowPitch, layout_.height);
  const uint16_t* cur = cur_.data() + size_t(r) * slots_ * stride_;
  const uint16_t* prev = prev_.data() + size_t(r) * slots_ * stride_;
  const size_t n = size_t(slots_) * stride_;
  int runStart = -1, runEnd = -1;  // slots [runStart, runEnd) of the run being gathered
  for (size_t i = firstDifference(cur, prev, 0, n); i < n;) {
    const int slot = static_cast<int>(i / stride_);
    const uint16_t* cell = cur + size_t(slot) * stride_;
    if (!sameCell(cell, prev + size_t(slot) * stride_)) {
      paintCell(to, slot, r, cell);
      ++cellsPainted_;
      if (slot != runEnd) {
        addRun(runStart, runEnd, top, bottom);
        runStart = slot;
      }
      runEnd = slot + 1;
    }
    i = firstDifference(cur, prev, size_t(slot + 1) * stride_, n);
  }
  addRun(runStart, runEnd, top, bottom);
}

// repaintRow for a grid of stored cells: a cell's two entries are all its record (the grid is
// cleared each frame and its stack never deeper than one), so any difference is a change, and
// a changed cell is its stored picture copied row by row.
void RainRaster::repaintRowOfStoredCells(int r, const Pixels& to) {
  const int gw = layout_.slotPitch;
  const int y0 = (r + firstRow_) * layout_.rowPitch;
  const int top = std::max(y0, 0), bottom = std::min(y0 + layout_.rowPitch, layout_.height);
  if (top >= bottom) return;  // a row wholly above the top edge
  const uint16_t* cur = cur_.data() + size_t(r) * slots_ * 2;
  const uint16_t* prev = prev_.data() + size_t(r) * slots_ * 2;
  const size_t n = size_t(slots_) * 2;
  const size_t skipped = size_t(top - y0) * gw;  // the picture's rows above the top edge
  int runStart = -1, runEnd = -1;
  for (size_t i = firstDifference(cur, prev, 0, n); i < n;) {
    const int slot = static_cast<int>(i >> 1);
    const int x = slot * gw, width = std::min(gw, layout_.width - x);
    const Pixel* from = storedCell(cur + i - (i & 1)) + skipped;
    Pixel* at = to.at(x, top);
    for (int y = top; y < bottom; ++y, at += to.stride, from += gw) copyPixels(at, from, width);
    ++cellsPainted_;
    if (slot != runEnd) {
      addRun(runStart, runEnd, top, bottom);
      runStart = slot;
    }
    runEnd = slot + 1;
    i = firstDifference(cur, prev, size_t(slot + 1) * 2, n);
  }
  addRun(runStart, runEnd, top, bottom);
}

void RainRaster::addRun(int firstSlot, int endSlot, int top, int bottom) {
  if (firstSlot < 0 || top >= bottom) return;
  const int gw = layout_.slotPitch;
  runs_.push_back(
      {firstSlot * gw, top, std::min(endSlot * gw, layout_.width) - firstSlot * gw, bottom - top});
}

}  // namespace veltra
