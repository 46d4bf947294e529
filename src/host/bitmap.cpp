#include "host/bitmap.h"

#ifndef _WIN32
#include <sys/mman.h>
#endif
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "host/error.h"

namespace veltra {

void glyphRows(Pixel* dst, size_t dstStride, const uint8_t* coverage, size_t coverageStride, int n, int rows,
               Pixel bg, Pixel fg) {
  if (n <= 0) return;
#ifdef __SSE2__
  // Per channel, blendPixel's floor((f w + b (256 - w)) / 256) is b + floor((f - b) w / 256):
  // the signed high half of (f - b) * 128 times 2w, in 16-bit lanes, two pixels a register.
  const __m128i zero = _mm_setzero_si128();
  const __m128i b16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(bitsOf(bg))), zero);
  const __m128i f16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(bitsOf(fg))), zero);
  const __m128i d = _mm_slli_epi16(_mm_sub_epi16(f16, b16), 7);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const auto blend4 = [&](int32_t four) {  // four coverage bytes, the first lowest
    __m128i w = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero);
    w = _mm_slli_epi16(_mm_add_epi16(w, _mm_srli_epi16(w, 7)), 1);  // 2w, w = a + a / 128
    w = _mm_unpacklo_epi16(w, w);
    const __m128i lo = _mm_add_epi16(b16, _mm_mulhi_epi16(d, _mm_unpacklo_epi32(w, w)));
    const __m128i hi = _mm_add_epi16(b16, _mm_mulhi_epi16(d, _mm_unpackhi_epi32(w, w)));
    return _mm_or_si128(_mm_packus_epi16(lo, hi), opaque);
  };
  for (int r = 0; r < rows; ++r, dst += dstStride, coverage += coverageStride) {
    int x = 0;
    for (; x + 4 <= n; x += 4) {
      int32_t four;
      std::memcpy(&four, coverage + x, sizeof four);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), blend4(four));
    }
    if (x == n) continue;
    // One to three pixels left: blended as four, stored as many as there are.
    const int left = n - x;
    int32_t part = coverage[x];
    if (left > 1) part |= coverage[x + 1] << 8;
    if (left > 2) part |= coverage[x + 2] << 16;
    __m128i p = blend4(part);
    if (left & 2) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x), p);
      p = _mm_srli_si128(p, 8);
      x += 2;
    }
    if (left & 1) dst[x] = pixelOf(static_cast<uint32_t>(_mm_cvtsi128_si32(p)));
  }
#else
  for (int r = 0; r < rows; ++r, dst += dstStride, coverage += coverageStride)
    for (int x = 0; x < n; ++x) dst[x] = blendPixel(bg, fg, coverage[x]);
#endif
}

uint64_t Bitmap::nextId() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

void Bitmap::FreePixels::operator()(Pixel* pixels) const {
  if (store)
    store->release(pixels);
  else
    std::free(pixels);
}

// A screen-sized bitmap is touched page by page as soon as it is filled: on 4 KiB pages its
// first fill costs ~15 ms at 1920 x 1080 here, on huge pages ~2 ms. Big bitmaps therefore
// start on a huge-page boundary, with the kernel advised to back them with huge pages.
Bitmap::Pixels Bitmap::allocatePixels(size_t count, PixelStore* store) {
  if (store) return Pixels(store->allocate(count), FreePixels{store});
  constexpr size_t kHugePage = size_t{2} << 20;
  const size_t bytes = count * sizeof(Pixel);
  void* p = nullptr;
#ifdef _WIN32
  // The Windows C runtime has no aligned_alloc that free() releases, and no huge-page advice.
  p = std::malloc(bytes);
  (void)kHugePage;
#else
  if (bytes >= kHugePage) {
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    p = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
    if (p) madvise(p, rounded, MADV_HUGEPAGE);  // advice only: without it, small pages
#endif
  } else {
    p = std::malloc(bytes);
  }
#endif
  if (!p) throw std::bad_alloc();
  return Pixels(static_cast<Pixel*>(p));
}

Bitmap::Bitmap(int width, int height) : id_(nextId()), canvas_(*this) { setSize(width, height); }

void Bitmap::setSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  if (whole_) {
    width_ = width;
    height_ = height;
    ++changes_;
    return;
  }
  reallocate(width, height);
}

void Bitmap::viewOf(Bitmap& whole, Rect area) {
  if (whole.whole_ || &whole == this || area.x < 0 || area.y < 0)
    throw Error("A view must lie inside a bitmap of its own");
  pixels_.reset();
  whole_ = &whole;
  viewX_ = area.x;
  viewY_ = area.y;
  width_ = std::max(area.width, 0);
  height_ = std::max(area.height, 0);
  ++changes_;
}

void Bitmap::setPixelStore(PixelStore* store) {
  if (whole_) throw Error("A view keeps no pixels of its own");
  if (store == store_) return;
  store_ = store;
  const int width = width_, height = height_;
  if (int64_t{width} * height > 0) reallocate(width, height);
}

void Bitmap::reallocate(int width, int height) {
  if (width > kMaxSide || height > kMaxSide || int64_t{width} * height > kMaxPixels)
    throw Error("Bitmap too large: " + std::to_string(width) + " x " + std::to_string(height));
  Pixels pixels;
  bool zeroed = false;
  if (int64_t{width} * height > 0) {
    pixels = allocatePixels(static_cast<size_t>(width) * height, store_);
    const Pixel black = toNative(0);
    // An empty bitmap has no rows to copy from.
    const int keepW = std::min(width, width_), keepH = keepW > 0 ? std::min(height, height_) : 0;
    zeroed = store_ && store_->zeroFilled();
    for (int y = 0; y < height; ++y) {
      Pixel* dst = pixels.get() + static_cast<size_t>(y) * width;
      if (y < keepH) {
        std::memcpy(dst, row(y), sizeof(Pixel) * keepW);
        fillPixels(dst + keepW, width - keepW, black);
      } else if (!zeroed) {
        fillPixels(dst, width, black);
      }
    }
    zeroed = zeroed && keepH == 0;
  }
  pixels_ = std::move(pixels);
  ++changes_;
  blankAt_ = zeroed ? changes_ : ~uint64_t{0};
  width_ = width;
  height_ = height;
}

const RenderedGlyphs& Canvas::LastGlyphs::of(const Font& face, const GlyphSet& glyphSet) {
  if (!rendered || !font.sameFace(face) || set != &glyphSet) {
    rendered = &FontEngine::instance().glyphs(face, glyphSet);
    font = face;
    set = &glyphSet;
  }
  return *rendered;
}

void Canvas::fillRect(int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, target_.width());
  y2 = std::min(y2, target_.height());
  if (x1 >= x2 || y1 >= y2) return;
  const Pixel v = toNative(brushColor);
  const bool whole = x1 == 0 && y1 == 0 && x2 == target_.width() && y2 == target_.height();
  if (whole && v == toNative(0) && target_.untouchedBlack()) return;
  for (int y = y1; y < y2; ++y) fillPixels(target_.row(y) + x1, x2 - x1, v);
}

void Canvas::fillRect(const Rect& r, Color color) {
  const Color brush = brushColor;
  brushColor = color;
  // 64-bit ends: a rectangle reaching past the largest int is clipped, not wrapped.
  fillRect(r.x, r.y, static_cast<int>(std::min<int64_t>(int64_t{r.x} + r.width, target_.width())),
           static_cast<int>(std::min<int64_t>(int64_t{r.y} + r.height, target_.height())));
  brushColor = brush;
}

void Canvas::rectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 >= x2 || y1 >= y2) return;
  fillRect(x1, y1, x2, y2);
  if (penColor == brushColor) return;
  const Color brush = brushColor;
  brushColor = penColor;
  fillRect(x1, y1, x2, y1 + 1);
  fillRect(x1, y2 - 1, x2, y2);
  fillRect(x1, y1, x1 + 1, y2);
  fillRect(x2 - 1, y1, x2, y2);
  brushColor = brush;
}

void Canvas::moveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void Canvas::lineTo(int x, int y) {
  // Bresenham from the pen position; the end point is not drawn.
  const Pixel v = toNative(penColor);
  int x0 = penX_, y0 = penY_;
  const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
  const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
  if (x0 == x) {
    // Vertical lines are the common case (the scroll-out strip): one column, clipped once.
    if (x0 >= 0 && x0 < target_.width()) {
      int a = std::min(y0, y) + (y < y0 ? 1 : 0), b = std::max(y0, y) + (y < y0 ? 1 : 0);
      a = std::max(a, 0);
      b = std::min(b, target_.height());
      for (int yy = a; yy < b; ++yy) target_.row(yy)[x0] = v;
    }
  } else {
    int err = dx + dy;
    while (x0 != x || y0 != y) {
      if (x0 >= 0 && y0 >= 0 && x0 < target_.width() && y0 < target_.height()) target_.row(y0)[x0] = v;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  penX_ = x;
  penY_ = y;
}

Color Canvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= target_.width() || y >= target_.height()) return kNoPixel;
  return fromNative(std::as_const(target_).row(y)[x]);
}

void Canvas::setPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= target_.width() || y >= target_.height()) return;
  target_.row(y)[x] = toNative(c);
}

void Canvas::draw(int x, int y, const Bitmap& source) {
  if (&source == &target_) return;
  const int sx0 = std::max(0, -x), sy0 = std::max(0, -y);
  const int sx1 = std::min(source.width(), target_.width() - x);
  const int sy1 = std::min(source.height(), target_.height() - y);
  if (sx0 >= sx1 || sy0 >= sy1) return;
  for (int sy = sy0; sy < sy1; ++sy)
    // memmove: a view and the bitmap it shows share their pixels.
    std::memmove(target_.row(sy + y) + sx0 + x, source.row(sy) + sx0, sizeof(Pixel) * (sx1 - sx0));
}

// Larger cells are blended straight into the target: caching them would cost more memory
// than the copies save.
constexpr int kMaxCachedCellPixels = 4096;

const Pixel* Canvas::cachedCell(const RenderedGlyphs& set, unsigned char code, Pixel fg, Pixel bg) {
  ++useClock_;
  CellCache* entry = nullptr;
  CellCache* oldest = &cellCaches_[0];
  for (CellCache& c : cellCaches_) {
    if (c.set == &set && c.fg == fg && c.bg == bg) {
      entry = &c;
      break;
    }
    if (c.lastUse < oldest->lastUse) oldest = &c;
  }
  if (!entry) {
    // A new pair takes the least recently used slot; its old cells go stale at once.
    entry = oldest;
    entry->set = &set;
    entry->fg = fg;
    entry->bg = bg;
    ++entry->generation;
    entry->lastUse = useClock_;
    return nullptr;  // a pair seen once is drawn directly; only repeated pairs are cached
  }
  entry->lastUse = useClock_;
  std::vector<Pixel>& cell = entry->cells[code];
  if (entry->valid[code] != entry->generation) {
    const Glyph& g = set.glyphs[code];
    cell.assign(static_cast<size_t>(g.advance) * set.cellHeight, bg);
    glyphRows(cell.data() + static_cast<size_t>(g.top) * g.advance + g.left, g.advance, g.coverage.data(),
              g.width, g.width, g.rows, bg, fg);
    entry->valid[code] = entry->generation;
  }
  return cell.data();
}

int Canvas::drawCell(const RenderedGlyphs& set, int x, int y, unsigned char code, Pixel fg, Pixel bg) {
  const int h = set.cellHeight;
  const int y0 = std::max(y, 0), y1 = std::min(y + h, target_.height());
  const Glyph& g = set.glyphs[code];
  const int w = g.advance;
  const int x0 = std::max(x, 0), x1 = std::min(x + w, target_.width());
  if (x0 >= x1 || y0 >= y1) return w;
  const Pixel* cell = w * h <= kMaxCachedCellPixels ? cachedCell(set, code, fg, bg) : nullptr;
  if (cell) {
    for (int yy = y0; yy < y1; ++yy)
      std::memcpy(target_.row(yy) + x0, cell + static_cast<size_t>(yy - y) * w + (x0 - x),
                  sizeof(Pixel) * (x1 - x0));
    return w;
  }
  // The cell's background, then the glyph's box over it, clipped like the cell.
  for (int yy = y0; yy < y1; ++yy) fillPixels(target_.row(yy) + x0, x1 - x0, bg);
  const int bx0 = std::max(x0 - x - g.left, 0), bx1 = std::min(x1 - x - g.left, g.width);
  const int by0 = std::max(y0 - y - g.top, 0), by1 = std::min(y1 - y - g.top, g.rows);
  if (bx0 < bx1 && by0 < by1)
    glyphRows(target_.row(y + g.top + by0) + x + g.left + bx0, target_.stride(),
              g.coverage.data() + static_cast<size_t>(by0) * g.width + bx0, g.width, bx1 - bx0, by1 - by0, bg,
              fg);
  return w;
}

void Canvas::textOut(int x, int y, std::string_view text) {
  const RenderedGlyphs& set = textGlyphs();
  const Pixel bg = toNative(brushColor), fg = toNative(font.color);
  for (unsigned char code : text) x += drawCell(set, x, y, code, fg, bg);
}

int Canvas::glyphOut(int x, int y, uint8_t code) {
  return drawCell(renderedGlyphs(), x, y, code, toNative(font.color), toNative(brushColor));
}

void Canvas::drawGlyph(int x, int y, uint8_t code, Color glyph, Color cell) {
  drawCell(renderedGlyphs(), x, y, code, toNative(glyph), toNative(cell));
}

int Canvas::textWidth(std::string_view text) {
  const RenderedGlyphs& set = textGlyphs();
  int w = 0;
  for (unsigned char code : text) w += set.glyphs[code].advance;
  return w;
}

int Canvas::textHeight(std::string_view) { return textGlyphs().cellHeight; }

}  // namespace veltra
