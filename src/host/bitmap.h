#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "host/color.h"
#include "host/font.h"
#include "host/geometry.h"

namespace veltra {

class Bitmap;

// Fills n pixels with v. A glyph cell's row of 4 to 8 pixels takes two stores, the second
// overlapping the first (the same value written twice), where a loop would spend more on its
// tail than on its body; longer rows are a plain loop the compiler vectorises.
inline void fillPixels(Pixel* p, int n, Pixel v) {
#ifdef __SSE2__
  if (n >= 4 && n <= 8) {
    const __m128i four = _mm_set1_epi32(static_cast<int>(bitsOf(v)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), four);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), four);
    return;
  }
#endif
  for (int i = 0; i < n; ++i) p[i] = v;
}

// Copies n pixels. A small glyph cell's row of 2 to 8 pixels takes two loads and two stores
// that may overlap (the same pixels written twice), where a call to memcpy would cost more
// than the copy.
inline void copyPixels(Pixel* to, const Pixel* from, int n) {
  if (n >= 2 && n <= 4) {
    uint64_t head, tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + n - 2, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + n - 2, &tail, sizeof tail);
    return;
  }
#ifdef __SSE2__
  if (n > 4 && n <= 8) {
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), head);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 4), tail);
    return;
  }
#endif
  if (n > 0) std::memcpy(to, from, sizeof(Pixel) * static_cast<size_t>(n));
}

// Blends fg over bg by coverage a (0..255): red and blue in one product, green in another,
// weights out of 256 so no division is needed.
inline Pixel blendPixel(Pixel bg, Pixel fg, uint32_t a) {
  const uint32_t f = bitsOf(fg), b = bitsOf(bg);
  const uint32_t w = a + (a >> 7), iw = 256 - w;
  const uint32_t rb = ((f & 0xFF00FFu) * w + (b & 0xFF00FFu) * iw) >> 8;
  const uint32_t g = ((f & 0x00FF00u) * w + (b & 0x00FF00u) * iw) >> 8;
  return pixelOf(0xFF000000u | (rb & 0xFF00FFu) | (g & 0x00FF00u));
}

// The pixel of a glyph cell where the glyph covers a (0..255) of it: the font colour fg over
// the brush colour bg, both native. Glyph cells are drawn by glyphRows, which gives exactly this.
inline Pixel glyphPixel(Pixel bg, Pixel fg, uint32_t a) {
  return a == 0 ? bg : a == 255 ? fg : blendPixel(bg, fg, a);
}

// Blends a block of a glyph's box, n pixels by `rows`, into dst: each pixel becomes
// glyphPixel(bg, fg, its coverage). Strides in pixels and bytes; four pixels a step where the
// machine has the vector instructions.
void glyphRows(Pixel* dst, size_t dstStride, const uint8_t* coverage, size_t coverageStride, int n, int rows,
               Pixel bg, Pixel fg);

// Drawing state and operations on one bitmap: pen, brush, font, text, rectangles, lines.
// Every operation clips at the bitmap's edges.
class Canvas {
 public:
  explicit Canvas(Bitmap& target) : target_(target) {}

  Color penColor = 0;
  Color brushColor = 0xFFFFFF;
  Font font;

  // A canvas knows two glyph sets. Texts (textOut, textWidth, textHeight: the messages and
  // boxes the program writes) show their bytes through the text set, the classic one unless
  // another is set; the glyph cells of the effects (glyphOut, drawGlyph, glyphWidth,
  // renderedGlyphs) show their codes through the cell set, the user's choice. With both
  // sets the same, a single glyph drawn either way gives the same pixels.

  // The text with its cell's top-left at (x, y) in the font colour, opaque: each glyph's
  // cell is filled with the brush colour first.
  void textOut(int x, int y, std::string_view text);
  int textWidth(std::string_view text);
  int textHeight(std::string_view text);
  // One glyph cell of the cell set, its top-left at (x, y), in the font colour over the
  // brush colour; returns its width.
  int glyphOut(int x, int y, uint8_t code);
  // One glyph cell of the cell set, its top-left at (x, y): the glyph in `glyph` over the
  // cell filled with `cell`. Pen, brush and font colour stay as they are.
  void drawGlyph(int x, int y, uint8_t code, Color glyph, Color cell);
  // The width of a glyph cell of the cell set.
  int glyphWidth(uint8_t code) { return renderedGlyphs().glyphs[code].advance; }

  // Outline in the pen colour, inside in the brush colour; covers x1..x2-1, y1..y2-1.
  void rectangle(int x1, int y1, int x2, int y2);
  // Fills x1..x2-1, y1..y2-1 with the brush colour (no outline).
  void fillRect(int x1, int y1, int x2, int y2);
  // Fills the rectangle with the colour; the brush stays as it is.
  void fillRect(const Rect& r, Color color);
  // A pen-coloured line from the current position, end point excluded.
  void moveTo(int x, int y);
  void lineTo(int x, int y);
  // The pixel's colour, or kNoPixel outside the raster.
  Color pixel(int x, int y) const;
  void setPixel(int x, int y, Color c);
  // Copies a bitmap unscaled with its top-left at (x, y).
  void draw(int x, int y, const Bitmap& source);

  // The cell set: the characters the effects' cell codes show, the default glyph set unless
  // another is set. The set must stay alive while the canvas draws with it; a set changed in
  // place is set again, so the canvas looks its glyphs up anew.
  void setGlyphSet(const GlyphSet& set) {
    glyphSet_ = &set;
    cells_.rendered = nullptr;
  }
  const GlyphSet& glyphSet() const { return *glyphSet_; }
  // The text set, with the same rules.
  void setTextSet(const GlyphSet& set) {
    textSet_ = &set;
    text_.rendered = nullptr;
  }
  const GlyphSet& textSet() const { return *textSet_; }
  // The font's glyphs for the cell set, by cell code.
  const RenderedGlyphs& renderedGlyphs() { return cells_.of(font, *glyphSet_); }

 private:
  Bitmap& target_;
  int penX_ = 0, penY_ = 0;
  const GlyphSet* glyphSet_ = &defaultGlyphSet();
  const GlyphSet* textSet_ = &defaultGlyphSet();
  // The glyphs a set was last drawn with; looked up again only when the face or the set changes.
  struct LastGlyphs {
    const RenderedGlyphs* rendered = nullptr;
    Font font;
    const GlyphSet* set = nullptr;
    const RenderedGlyphs& of(const Font& face, const GlyphSet& glyphSet);
  };
  LastGlyphs cells_, text_;
  const RenderedGlyphs& textGlyphs() { return text_.of(font, *textSet_); }

  // Finished cells for the few colour pairs a frame draws most (head, body, glow, fade):
  // a cached cell is copied row by row instead of being blended again.
  struct CellCache {
    const RenderedGlyphs* set = nullptr;
    Pixel fg{}, bg{};
    uint32_t generation = 0;
    uint64_t lastUse = 0;
    std::array<uint32_t, 256> valid{};  // == generation when cells[code] is current
    std::array<std::vector<Pixel>, 256> cells;
  };
  const Pixel* cachedCell(const RenderedGlyphs& set, unsigned char code, Pixel fg, Pixel bg);
  // Draws one opaque cell; returns its advance.
  int drawCell(const RenderedGlyphs& set, int x, int y, unsigned char code, Pixel fg, Pixel bg);
  std::array<CellCache, 8> cellCaches_;
  uint64_t useClock_ = 0;
};

// Where a bitmap keeps its pixels when not on the heap: a host may keep a window surface in
// memory the display reads directly (shared memory), so the raster draws straight into it.
class PixelStore {
 public:
  virtual ~PixelStore() = default;
  // Room for `count` pixels; throws when there is none.
  virtual Pixel* allocate(size_t count) = 0;
  virtual void release(Pixel* pixels) = 0;
  // True when allocate's pixels come with every bit clear, which reads as black: a new bitmap
  // leaves them so instead of writing black over them, and their pages stay untouched until
  // something is drawn there (a first touch of a page is dear on some machines). A host that
  // says so keeps its window showing black wherever nothing was put from such pixels, or
  // puts them whole: drawing may then send only what it drew on them.
  virtual bool zeroFilled() const { return false; }
};

// An off-screen raster of Pixels with its canvas.
class Bitmap {
 public:
  // Largest side and area a bitmap may have; larger requests throw Error.
  static constexpr int kMaxSide = 32767;
  static constexpr int64_t kMaxPixels = int64_t{1} << 28;

  Bitmap() : id_(nextId()), canvas_(*this) {}
  Bitmap(int width, int height);
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int width() const { return whole_ ? std::clamp(whole_->width() - viewX_, 0, width_) : width_; }
  int height() const { return whole_ ? std::clamp(whole_->height() - viewY_, 0, height_) : height_; }
  // Resizes, keeping the pixels of the overlapping top-left part; new pixels are black. A
  // view's area takes the new size at the same place.
  void setSize(int width, int height);
  void setHeight(int height) { setSize(width_, height); }
  void setWidth(int width) { setSize(width, height_); }
  // Keeps the pixels in `store` from now on (null: the heap); the current pixels move there.
  // The store must outlive the bitmap's pixels.
  void setPixelStore(PixelStore* store);

  // From now on the bitmap is a view: a window onto `area` of `whole` that draws straight into
  // whole's pixels and keeps none of its own (so what is drawn needs no copy to be shown).
  // It is as large as the part of the area inside whole, whatever size whole takes later;
  // the area's top-left must lie inside whole. The canvas keeps its state; whole must
  // outlive the view's use.
  void viewOf(Bitmap& whole, Rect area);
  // Where a view lies on its whole (0, 0 for a bitmap of its own).
  Point origin() const { return {viewX_, viewY_}; }

  // Write access counts as a change (see revision); read through the const overload.
  Pixel* row(int y) {
    if (whole_) return whole_->row(y + viewY_) + viewX_;
    ++changes_;
    return pixels_.get() + static_cast<int64_t>(y) * width_;
  }
  const Pixel* row(int y) const {
    if (whole_) return std::as_const(*whole_).row(y + viewY_) + viewX_;
    return pixels_.get() + static_cast<int64_t>(y) * width_;
  }
  // Pixels from the start of one row to the next (a view's are its whole's).
  size_t stride() const { return whole_ ? whole_->stride() : static_cast<size_t>(width_); }
  // The pixels as one block, rows width() apart; null for a view.
  const Pixel* nativeData() const { return pixels_.get(); }
  Canvas& canvas() { return canvas_; }

  // Names the bitmap's content for drawing caches: differs between bitmaps and changes with
  // every write access and resize, so a cache can tell whether anyone else drew meanwhile.
  struct Revision {
    uint64_t id = 0, changes = 0;
    bool operator==(const Revision&) const = default;
  };
  Revision revision() const { return {id_, changes_ + (whole_ ? whole_->changes_ : 0)}; }
  // True while the pixels are still a zero-filled store's, all black, with no write access
  // since; black drawn over the whole of them would change nothing anyone sees.
  bool untouchedBlack() const { return !whole_ && pixels_ && blankAt_ == changes_; }

 private:
  static uint64_t nextId();
  struct FreePixels {
    PixelStore* store;  // null: the heap (value-initialised by an empty unique_ptr)
    void operator()(Pixel* pixels) const;
  };
  using Pixels = std::unique_ptr<Pixel[], FreePixels>;
  static Pixels allocatePixels(size_t count, PixelStore* store);
  void reallocate(int width, int height);

  uint64_t id_;
  uint64_t changes_ = 0;
  uint64_t blankAt_ = ~uint64_t{0};  // changes_ when the pixels came zero-filled
  int width_ = 0, height_ = 0;
  Pixels pixels_;
  PixelStore* store_ = nullptr;
  Bitmap* whole_ = nullptr;  // set for a view
  int viewX_ = 0, viewY_ = 0;
  Canvas canvas_;
};

}  // namespace veltra
