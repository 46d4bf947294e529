#include "slideshow/reveal_raster.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "host/put_shaping.h"

namespace veltra {

namespace {
// Largest grid worth keeping (records per frame and per surface); beyond it cells are drawn
// in order.
constexpr int64_t kMaxGridCells = int64_t{1} << 22;
// Largest set of glyph weights worth keeping; beyond it a cell is painted as its glyph's box
// and the fills around it.
constexpr size_t kMaxWeightBytes = size_t{4} << 20;

#ifdef __SSE2__
// Blends a whole glyph cell, `rows` rows of blocks of four pixels, into dst: each pixel becomes
// glyphPixel(bg, fg, its coverage), with glyphRows' arithmetic (per channel b + the signed high
// half of (f - b) * 128 times 2w), from weights prepared per pixel and channel. The last block
// of a row starts at lastX and may overlap the one before: those pixels are written twice with
// the same value. Both colours are opaque, so the alpha lanes stay 255 with no mask: their
// difference is 0. Blocks is a template argument where it is known, so the row is unrolled.
template <int kBlocks>
void blendCell(Pixel* dst, size_t dstStride, const int16_t* weights, int blocks, int lastX, int rows,
               Pixel bg, Pixel fg) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i b16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(bitsOf(bg))), zero);
  const __m128i f16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(bitsOf(fg))), zero);
  const __m128i d = _mm_slli_epi16(_mm_sub_epi16(f16, b16), 7);
  if constexpr (kBlocks > 0) blocks = kBlocks;
  for (int r = 0; r < rows; ++r, dst += dstStride) {
    for (int k = 0; k < blocks; ++k, weights += 16) {
      const __m128i w01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights));
      const __m128i w23 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8));
      const __m128i lo = _mm_add_epi16(b16, _mm_mulhi_epi16(d, w01));
      const __m128i hi = _mm_add_epi16(b16, _mm_mulhi_epi16(d, w23));
      const int x = k + 1 < blocks ? 4 * k : lastX;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
    }
  }
}
#endif
}  // namespace

bool RevealRaster::gridFits(const RenderedGlyphs& glyphs) const {
  if (width_ <= 0 || height_ <= 0 || slotPitch_ <= 0 || rowPitch_ <= 0) return false;
  // A glyph taller than its row reaches into the next one; one narrower or wider than the
  // slot leaves part of an earlier cell showing or covers a neighbour's: only drawing in
  // order is exact then.
  if (glyphs.cellHeight > rowPitch_) return false;
  for (const Glyph& g : glyphs.glyphs)
    if (g.advance != slotPitch_) return false;
  return int64_t{(width_ + slotPitch_ - 1) / slotPitch_} * ((height_ + rowPitch_ - 1) / rowPitch_) <=
         kMaxGridCells;
}

void RevealRaster::build() {
  slots_ = (width_ + slotPitch_ - 1) / slotPitch_;
  rows_ = (height_ + rowPitch_ - 1) / rowPitch_;
  slotIndex_.assign(width_, -1);
  for (int s = 0; s < slots_; ++s) slotIndex_[s * slotPitch_] = s;
  rowIndex_.assign(height_, -1);
  for (int r = 0; r < rows_; ++r) rowIndex_[r * rowPitch_] = r * slots_;
  cur_.assign(size_t(slots_) * rows_, 0);
  shown_.assign(cur_.size(), 0);
  shownValid_ = false;
}

void RevealRaster::prepareWeights(const RenderedGlyphs& glyphs) {
  weights_.glyphs = &glyphs;
  weights_.width = slotPitch_;
  weights_.height = glyphs.cellHeight;
  weights_.values.clear();
#ifdef __SSE2__
  // Rows of a cell less than four pixels wide are blended as four, the rest lying outside
  // the cell: those are written past it, so such cells take the other way.
  if (slotPitch_ < 4) return;
  weights_.blocks = (slotPitch_ + 3) / 4;
  weights_.lastX = slotPitch_ - 4;
  const size_t perCell = size_t(weights_.blocks) * 16 * weights_.height;
  if (perCell * 256 * sizeof(int16_t) > kMaxWeightBytes) return;
  weights_.values.assign(perCell * 256, 0);
  for (int code = 0; code < 256; ++code) {
    const Glyph& g = glyphs.glyphs[code];
    int16_t* cell = weights_.values.data() + perCell * code;
    for (int y = 0; y < weights_.height; ++y)
      for (int k = 0; k < weights_.blocks; ++k)
        for (int i = 0; i < 4; ++i) {
          // The box clipped to the cell, as drawing the glyph clips it; nothing outside it.
          const int x = (k + 1 < weights_.blocks ? 4 * k : weights_.lastX) + i;
          const int bx = x - g.left, by = y - g.top;
          const int a =
              bx >= 0 && by >= 0 && bx < g.width && by < g.rows ? g.coverage[size_t(by) * g.width + bx] : 0;
          const int16_t w2 = static_cast<int16_t>(2 * (a + (a >> 7)));  // 2w, w = a + a / 128
          int16_t* lanes = cell + (size_t(y) * weights_.blocks + k) * 16 + 4 * i;
          std::fill_n(lanes, 4, w2);
        }
  }
#endif
}

void RevealRaster::begin(Canvas& canvas, Bitmap& target, int slotPitch, int rowPitch) {
  canvas_ = &canvas;
  cellsPainted_ = 0;
  const RenderedGlyphs& glyphs = canvas.renderedGlyphs();
  cellHeight_ = glyphs.cellHeight;
  cellWidth_ = slotPitch;
  for (const Glyph& g : glyphs.glyphs) cellWidth_ = std::max(cellWidth_, g.advance);
  const bool sameLayout = &target == target_ && target.width() == width_ && target.height() == height_ &&
                          slotPitch == slotPitch_ && rowPitch == rowPitch_ && &glyphs == glyphs_;
  target_ = &target;
  glyphs_ = &glyphs;
  width_ = target.width();
  height_ = target.height();
  slotPitch_ = slotPitch;
  rowPitch_ = rowPitch;
  fast_ = path_ == Path::Fast && gridFits(glyphs);
  frame_ = fast_ ? Frame::Grid : Frame::InOrder;
  if (!fast_) {
    shownValid_ = false;
    changed_.begin({width_, height_}, slotPitch, rowPitch);
    return;
  }
  if (!sameLayout || cur_.empty()) build();
  if (weights_.glyphs != &glyphs || weights_.width != slotPitch) prepareWeights(glyphs);
  // Whatever drew into the bitmap since the last frame leaves the record of it unknown.
  if (!(target.revision() == targetSeen_)) shownValid_ = false;
  if (!shownValid_) std::fill(shown_.begin(), shown_.end(), 0);
}

void RevealRaster::drawGlyph(int x, int y, uint8_t code, Color fg, Color bg) {
  canvas_->drawGlyph(x, y, code, fg, bg);
  if (frame_ == Frame::InOrder) changed_.mark(x, y, cellWidth_, cellHeight_);
}

void RevealRaster::drawSolid(int x, int y, Color colour) {
  canvas_->fillRect({x, y, slotPitch_, cellHeight_}, colour);
  if (frame_ == Frame::InOrder) changed_.mark(x, y, slotPitch_, cellHeight_);
}

// A write off the grid: the cells recorded so far go into the bitmap, and the rest of the
// frame is drawn in order; the window hears of the whole bitmap.
void RevealRaster::leaveGrid() {
  paintChanged();
  fast_ = false;
  frame_ = Frame::LeftGrid;
  shownValid_ = false;
}

void RevealRaster::paintCell(const Pixels& to, int slot, int row, int64_t record) {
  const int x0 = slot * slotPitch_, y0 = row * rowPitch_;
  const int w = std::min(slotPitch_, width_ - x0), h = std::min(cellHeight_, height_ - y0);
  if (w <= 0 || h <= 0) return;
  const Pixel fg = toNative(static_cast<Color>(record & 0xFFFFFF));
  const Pixel bg = toNative(static_cast<Color>((record >> 24) & 0xFFFFFF));
  auto fill = [&](int left, int top, int right, int bottom, Pixel v) {
    for (int y = top; y < bottom; ++y) fillPixels(to.at(x0 + left, y0 + y), right - left, v);
  };
  if ((record & kSolid) != 0) return fill(0, 0, w, h, fg);
  const uint8_t code = static_cast<uint8_t>(record >> 48);
#ifdef __SSE2__
  // A whole cell's width (not cut at the right edge): one blend over it, no fills.
  if (!weights_.values.empty() && w == slotPitch_) {
    const size_t perCell = size_t(weights_.blocks) * 16 * weights_.height;
    const int16_t* weights = weights_.values.data() + perCell * code;
    // Cells 5 to 8 pixels wide (fonts of some 9 to 16 pixels) are the common ones.
    if (weights_.blocks == 2)
      return blendCell<2>(to.at(x0, y0), to.stride, weights, 2, weights_.lastX, h, bg, fg);
    return blendCell<0>(to.at(x0, y0), to.stride, weights, weights_.blocks, weights_.lastX, h, bg, fg);
  }
#endif
  // The glyph's box, clipped to the cell; the cell's colour around it, each pixel written once.
  const Glyph& g = glyphs_->glyphs[code];
  const int bx0 = std::max(g.left, 0), bx1 = std::min(g.left + g.width, w);
  const int by0 = std::max(g.top, 0), by1 = std::min(g.top + g.rows, h);
  if (bx0 >= bx1 || by0 >= by1) return fill(0, 0, w, h, bg);
  fill(0, 0, w, by0, bg);
  fill(0, by0, bx0, by1, bg);
  fill(bx1, by0, w, by1, bg);
  fill(0, by1, w, h, bg);
  glyphRows(to.at(x0 + bx0, y0 + by0), to.stride,
            g.coverage.data() + size_t(by0 - g.top) * g.width + (bx0 - g.left), g.width, bx1 - bx0, by1 - by0,
            bg, fg);
}

void RevealRaster::paintChanged() {
  runs_.clear();
  // The pixels taken once: every write access counts as a change of the bitmap.
  const Pixels to{target_->row(0), target_->stride()};
  for (int r = 0; r < rows_; ++r) {
    int64_t* cur = cur_.data() + size_t(r) * slots_;
    int64_t* shown = shown_.data() + size_t(r) * slots_;
    const int top = r * rowPitch_, bottom = std::min(top + cellHeight_, height_);
    int runStart = -1, runEnd = -1;  // slots [runStart, runEnd) of the run being gathered
    for (int s = 0; s < slots_; ++s) {
      const int64_t record = cur[s];
      if (record == 0) continue;
      cur[s] = 0;
      if (record == shown[s]) continue;
      shown[s] = record;
      paintCell(to, s, r, record);
      ++cellsPainted_;
      if (s != runEnd) {
        addRun(runStart, runEnd, top, bottom);
        runStart = s;
      }
      runEnd = s + 1;
    }
    addRun(runStart, runEnd, top, bottom);
  }
}

void RevealRaster::addRun(int firstSlot, int endSlot, int top, int bottom) {
  if (firstSlot < 0 || top >= bottom) return;
  const int left = firstSlot * slotPitch_;
  runs_.push_back({left, top, std::min(endSlot * slotPitch_, width_) - left, bottom - top});
}

void RevealRaster::finish(WindowServices& window, Point origin, bool whole) {
  const Rect field{origin.x, origin.y, width_, height_};
  auto reportField = [&] {
    window.invalidateRects(field.empty() ? std::vector<Rect>{} : std::vector<Rect>{field});
  };
  switch (frame_) {
    case Frame::Grid:
      paintChanged();
      shownValid_ = true;
      targetSeen_ = target_->revision();
      if (whole) return reportField();
      return reportRuns(window, origin);
    case Frame::InOrder:
      if (whole) return reportField();
      return changed_.report(window, origin);
    case Frame::LeftGrid:
      return reportField();
  }
}

void RevealRaster::reportRuns(WindowServices& window, Point origin) {
  const PutCost cost;
  double runsCost = 0;
  for (Rect& r : runs_) {
    r.x += origin.x;
    r.y += origin.y;
    runsCost += cost.of(r);
  }
  const Rect field{origin.x, origin.y, width_, height_};
  if (runs_.size() > 1 && cost.of(field) <= runsCost) {
    window.invalidateRects({field});
    return;
  }
  window.invalidateRects(runs_);
}

}  // namespace veltra
