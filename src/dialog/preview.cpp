// The dialog's live preview: one still frame of the chosen effect in the 400 x 304 image.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "dialog/dialog_model.h"
#include "rain/field_math.h"

namespace veltra {

namespace {

constexpr int kPreviewWidth = 400;
constexpr int kFieldHeight = 300;  // rows the code-emulation field covers

// Where a slide-show glyph row y lands, and which rows are drawn and tinted: the solid
// layout covers the whole preview, the normal one the band of the picture.
struct SlideLayout {
  bool solid;
  int rows() const { return solid ? 300 : 190; }
  int drawnRow(int32_t y) const { return solid ? y : y + 55; }
  bool drawn(int32_t y) const { return solid ? (-10 < y && y < 300) : (0 < y && y < 180); }
  bool tinted(int32_t y) const { return solid ? (60 <= y && y <= 240) : (0 <= y && y <= 180); }
  int32_t pictureRow(int32_t y) const { return solid ? y - 55 : y; }
};

}  // namespace

// The columns' places, lengths and symbols, drawn from the preview's random sequence in the
// order the saver's set-up draws them.
void DialogModel::customization() {
  PreviewState& s = preview;
  const Settings& shown = edited;
  Canvas& canvas = bkImage.canvas();
  const Color head = shown.headColor;
  const Color font = shown.fontColor;
  const Color back = shown.backColor;
  // The levels 1..5 (the bars' range).
  const int density = std::clamp<int>(shown.intensity, 1, 5);
  const int length = std::clamp<int>(shown.lengthFactor, 1, 5);

  Random& random = s.random;

  canvas.font = shown.font;
  std::string fallback;
  previewGlyphs_ = glyphSetFor(shown.extensions.glyphs, &fallback);
  canvas.setGlyphSet(previewGlyphs_);
  canvas.brushColor = back;
  canvas.penColor = back;
  canvas.rectangle(0, 0, kPreviewWidth, 305);

  int32_t h = std::abs(shown.font.height);
  if (shown.autoFontSize) h = std::max(host_.screenSize().width / 80, 5);
  canvas.font.height = h;
  // The slot pitch, measured only when something is placed (a preview too small for any
  // glyph never renders a huge face). A face that gives the glyph no width gets 1 pixel.
  // The dialog never looks for the widest glyph: it measures code 0.
  int tw = 0;
  auto slotX = [&] {
    if (tw == 0) {
      tw = std::max(canvas.glyphWidth(0), 1);
      // The set's hint says when the set cannot be drawn as chosen.
      glyphSetBox.hint = canvas.renderedGlyphs().classicInstead ? FontEngine::uncoveredNote(previewGlyphs_)
                         : !fallback.empty()                    ? fallback
                                                                : GlyphSetBox::kHint;
    }
    return random.next(kPreviewWidth / tw) * tw;
  };
  s.columnCount = static_cast<uint16_t>(density * (kPreviewWidth / h));
  // Every field of a column is set again below; the symbols keep their storage.
  s.columns.resize(s.columnCount);
  auto fillSymbols = [&](PreviewColumn& column) {
    column.symbols.resize(size_t{column.length} + 1);
    for (uint8_t& symbol : column.symbols) symbol = static_cast<uint8_t>(random.next(256));
  };

  if (shown.slideShowMode) {
    const SlideLayout layout{shown.solidMode};
    const int rows = layout.rows();
    s.maxLength = static_cast<uint16_t>(length * (rows / h));
    for (PreviewColumn& column : s.columns) {
      column.length = static_cast<uint16_t>(random.next(s.maxLength));
      column.x = static_cast<uint16_t>(slotX());
      column.headY = random.next(rows / h + column.length) * h;
    }
    for (PreviewColumn& column : s.columns) fillSymbols(column);
    Canvas& picture = samplePhoto.canvas();
    for (const PreviewColumn& column : s.columns) {
      const int x = column.x;
      if (layout.drawn(column.headY)) {
        canvas.drawGlyph(x, layout.drawnRow(column.headY), column.symbols[0], head, back);
      }
      for (int j = 1; j <= column.length; ++j) {
        const int32_t y = column.headY - h * j;
        if (!layout.drawn(y)) continue;
        // Outside the picture every channel reads as 255.
        const Color tint = layout.tinted(y) ? tintOf(font, picture.pixel(x, layout.pictureRow(y))) : font;
        canvas.drawGlyph(x, layout.drawnRow(y), column.symbols[j], tint, back);
      }
    }
  } else {
    s.maxLength = static_cast<uint16_t>(length * (kFieldHeight / h));
    s.staticCount = static_cast<uint16_t>(kFieldHeight / (h * (10 / density)));
    s.statics.resize(s.staticCount);
    for (PreviewStatic& glyph : s.statics) {
      glyph.symbol = static_cast<uint8_t>(random.next(256));
      glyph.x = static_cast<uint16_t>(slotX());
      glyph.y = static_cast<uint16_t>(random.next(kFieldHeight / h) * h);
    }
    for (PreviewColumn& column : s.columns)
      column.length = static_cast<uint16_t>(random.next(s.maxLength) + 6);
    for (PreviewColumn& column : s.columns) {
      column.x = static_cast<uint16_t>(slotX());
      column.headY = random.next(kFieldHeight / h + column.length) * h;
      fillSymbols(column);
      column.glowIndex = glowStart(random, column.length);
    }
    const Color glow = glowColorOf(font);
    const std::array<Color, 6> fade = fadeColorsOf(font, back);
    for (PreviewColumn& column : s.columns) {
      const int x = column.x;
      const int n = std::max(column.length - 5, 1);
      if (0 < column.headY && column.headY < kFieldHeight) {
        canvas.drawGlyph(x, column.headY, column.symbols[0], head, back);
      }
      for (int j = 1; j <= n; ++j) {
        const int32_t y = column.headY - h * j;
        if (y <= -10 || y >= kFieldHeight) continue;
        Color colour = font;
        if (column.glowIndex == j) {
          colour = glow;
          wanderGlow(random, column.glowIndex, n);
        }
        canvas.drawGlyph(x, y, column.symbols[j], colour, back);
      }
      for (int k = 1; k <= 5; ++k) {
        const int32_t y = column.headY - h * (n + k);
        if (y <= -10 || y >= kFieldHeight) continue;
        canvas.drawGlyph(x, y, column.symbols[n + k], fade[k], back);
      }
    }
    for (const PreviewStatic& glyph : s.statics)
      canvas.drawGlyph(glyph.x, glyph.y, glyph.symbol, staticColorOf(font), back);
  }
  if (previewChanged) previewChanged();
}

}  // namespace veltra
