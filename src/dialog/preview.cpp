// The dialog's live preview: one still frame of the chosen effect in the 400 x 304 image.
#include <algorithm>
#include <cstdlib>

#include "app/form.h"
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

void TForm1::customization() {
  FieldState& s = state;
  DialogControls& d = dialog;
  Canvas& preview = d.bkImage.canvas();
  const Color head = d.firstSymbColorShape.fill;
  const Color font = d.fontColorShape.fill;
  const Color back = d.backColorShape.fill;
  const int density = d.dopIntensivityBar.position();
  const int length = d.dopXtensivityBar.position();

  Random& random = s.random;

  preview.font = s.fieldFont;
  preview.brushColor = back;
  preview.penColor = back;
  preview.rectangle(0, 0, kPreviewWidth, 305);

  int32_t h = std::abs(s.fontDialogFont.height);
  if (s.autoFontSize) h = std::max(host().window.screenSize().width / 80, 5);
  preview.font.height = h;
  // The slot pitch, measured only when something is placed (a preview too small for any
  // glyph never renders a huge face). A face that gives the glyph no width gets 1 pixel.
  int tw = 0;
  auto slotX = [&] {
    if (tw == 0) {
      const char measured = static_cast<char>(s.widestGlyph);
      tw = std::max(preview.textWidth({&measured, 1}), 1);
    }
    return random.next(kPreviewWidth / tw) * tw;
  };
  s.columnCount = static_cast<uint16_t>((density + 1) * (kPreviewWidth / h));

  if (d.veltraShowRadio.checked()) {
    const SlideLayout layout{d.solid.checked()};
    const int rows = layout.rows();
    s.maxLength = static_cast<uint16_t>((length + 1) * (rows / h));
    for (int c = 1; c <= s.columnCount; ++c) {
      s.columnLength[c] = static_cast<uint16_t>(random.next(s.maxLength));
      s.columnX[c] = static_cast<uint16_t>(slotX());
      s.headY[c] = random.next(rows / h + s.columnLength[c]) * h;
    }
    for (int c = 1; c <= s.columnCount; ++c)
      for (int k = 0; k <= s.columnLength[c]; ++k)
        s.columnSymbols[c][k] = static_cast<uint8_t>(random.next(256));
    Canvas& picture = s.image1.picture.canvas();
    for (int c = 1; c <= s.columnCount; ++c) {
      const int x = s.columnX[c];
      if (layout.drawn(s.headY[c])) {
        preview.drawGlyph(x, layout.drawnRow(s.headY[c]), s.columnSymbols[c][0], head, back);
      }
      for (int j = 1; j <= s.columnLength[c]; ++j) {
        const int32_t y = s.headY[c] - h * j;
        if (!layout.drawn(y)) continue;
        // Outside the picture every channel reads as 255.
        const Color tint = layout.tinted(y) ? tintOf(font, picture.pixel(x, layout.pictureRow(y))) : font;
        preview.drawGlyph(x, layout.drawnRow(y), s.columnSymbols[c][j], tint, back);
      }
    }
  } else {
    s.maxLength = static_cast<uint16_t>((length + 1) * (kFieldHeight / h));
    s.staticCount = static_cast<uint16_t>(kFieldHeight / (h * (10 / (density + 1))));
    for (int i = 1; i <= s.staticCount; ++i) {
      s.staticSymbol[i] = static_cast<uint8_t>(random.next(256));
      s.staticX[i] = static_cast<uint16_t>(slotX());
      s.staticY[i] = static_cast<uint16_t>(random.next(kFieldHeight / h) * h);
    }
    for (int c = 1; c <= s.columnCount; ++c)
      s.columnLength[c] = static_cast<uint16_t>(random.next(s.maxLength) + 6);
    for (int c = 1; c <= s.columnCount; ++c) {
      s.columnX[c] = static_cast<uint16_t>(slotX());
      s.headY[c] = random.next(kFieldHeight / h + s.columnLength[c]) * h;
      for (int k = 0; k <= s.columnLength[c]; ++k)
        s.columnSymbols[c][k] = static_cast<uint8_t>(random.next(256));
      s.glowIndex[c] = glowStart(random, s.columnLength[c]);
    }
    s.glowColor = glowColorOf(font);
    const std::array<Color, 6> fade = fadeColorsOf(font, back);
    for (int c = 1; c <= s.columnCount; ++c) {
      const int x = s.columnX[c];
      const int n = std::max(s.columnLength[c] - 5, 1);
      if (0 < s.headY[c] && s.headY[c] < kFieldHeight) {
        preview.drawGlyph(x, s.headY[c], s.columnSymbols[c][0], head, back);
      }
      for (int j = 1; j <= n; ++j) {
        const int32_t y = s.headY[c] - h * j;
        if (y <= -10 || y >= kFieldHeight) continue;
        Color colour = font;
        if (s.glowIndex[c] == j) {
          colour = s.glowColor;
          wanderGlow(random, s.glowIndex[c], n);
        }
        preview.drawGlyph(x, y, s.columnSymbols[c][j], colour, back);
      }
      for (int k = 1; k <= 5; ++k) {
        const int32_t y = s.headY[c] - h * (n + k);
        if (y <= -10 || y >= kFieldHeight) continue;
        preview.drawGlyph(x, y, s.columnSymbols[c][n + k], fade[k], back);
      }
    }
    for (int i = 1; i <= s.staticCount; ++i)
      preview.drawGlyph(s.staticX[i], s.staticY[i], s.staticSymbol[i], staticColorOf(font), back);
  }
  if (d.previewChanged) d.previewChanged();
}

}  // namespace veltra
