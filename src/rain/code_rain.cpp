// The code rain: the set-up of its columns and static glyphs, and the frame that moves them
// and draws them on the window surface 20 times a second.
#include "rain/code_rain.h"

#include <algorithm>
#include <cstring>

#include "rain/field_math.h"

namespace veltra {

namespace {

// The colours of a frame, as the raster numbers them.
enum RainColour { kHead, kGlow, kBody, kFade1, kBlack = kFade1 + 5, kBlank, kStatic };

// Rows this far above the top edge still count as visible.
constexpr int kVisibleAbove = 9;

// Column lengths stay within the glyph slots 0..6000: random(maxLength) + 6 <= 6000.
constexpr int kMaxLengthRange = kGlyphSlots - 1 - 5;

}  // namespace

void CodeRain::start() {
  canvas_.penColor = canvas_.brushColor = run_.windowColor;
  raster.forget();
}

std::optional<int> CodeRain::setup() {
  GlyphField& s = field_;
  const Settings& set = run_.settings;
  Random& rnd = random_;
  const Size screen = window_.screenSize();
  Canvas& c = canvas_;

  // The order matters: the glyph set and the final font height must be on the canvas before
  // glyphWidth measures, and the grid of rows and slots is computed from both sizes.
  c.font = set.font;
  c.setGlyphSet(run_.glyphs);
  s.fontHeight = fieldFontHeight(set.autoFontSize, c.font.height, screen.width, run_.scale);
  c.font.height = s.fontHeight;
  s.glyphWidth = c.glyphWidth(run_.widestGlyph);

  const FieldGeometry g =
      fieldGeometry(screen.width, screen.height, s.fontHeight, s.glyphWidth, set.intensity, set.lengthFactor);
  // Counts beyond the arrays' capacity are clamped to it.
  s.columnCount = std::min<uint16_t>(g.columnCount, kMaxColumns);
  s.maxLength = std::min<uint16_t>(g.maxLength, kMaxLengthRange);
  s.staticCount = std::min<uint16_t>(g.staticCount, kMaxStatics);
  s.rowCount = g.rowCount;
  s.slotCount = g.slotCount;

  // The arrays are used from index 1. Places are whole multiples of the glyph width and font
  // height, so statics lie on the same grid as the columns.
  for (int i = 1; i <= s.staticCount; ++i) {
    s.staticSymbol[i] = static_cast<uint8_t>(rnd.next(256));
    s.staticX[i] = static_cast<uint16_t>(rnd.next(s.slotCount) * s.glyphWidth);
    s.staticY[i] = static_cast<uint16_t>(rnd.next(s.rowCount) * s.fontHeight);
  }
  for (int i = 1; i <= s.columnCount; ++i)
    s.columnLength[i] = static_cast<uint16_t>(rnd.next(s.maxLength) + 6);
  // A second loop, after all lengths are drawn: merging the two would hand the random numbers out
  // in another order and change the picture a given seed produces.
  for (int i = 1; i <= s.columnCount; ++i) {
    const int length = s.columnLength[i];
    s.columnX[i] = static_cast<uint16_t>(rnd.next(s.slotCount) * s.glyphWidth);
    // The head starts at the top edge or above it, so columns enter at different times. With 50
    // rows, length 20 and height 16 it lies between 0 and -69 * 16 = -1104.
    s.headY[i] = -rnd.next(s.rowCount + length) * s.fontHeight;
    uint8_t* glyphs = s.columnSymbols[i];
    for (int k = 0; k <= length; ++k) glyphs[k] = static_cast<uint8_t>(rnd.next(256));
    s.prevHead[i] = glyphs[0];
    s.glowIndex[i] = glowStart(rnd, length);
  }
  s.glowColor = glowColorOf(set.fontColor);
  fadeColors = fadeColorsOf(set.fontColor, run_.windowColor);

  c.penColor = c.brushColor = run_.windowColor;
  return kFrameMs;
}

void CodeRain::ScreenTimerTimer() {
  GlyphField& s = field_;
  const Settings& set = run_.settings;
  Random& rnd = random_;
  const int screenHeight = window_.screenSize().height;
  const int32_t fh = s.fontHeight, gw = s.glyphWidth, speed = set.speed;

  RainRaster::Frame frame;
  frame.target = &surface_;
  frame.canvas = &canvas_;
  frame.slotPitch = gw;
  frame.rowPitch = fh;
  frame.background = run_.windowColor;
  frame.colours[kHead] = set.headColor;
  frame.colours[kGlow] = s.glowColor;
  frame.colours[kBody] = set.fontColor;
  // fadeColors counts from 1, the raster's numbers from kFade1: j = 5 lands on kFade1 + 4, just
  // before kBlack.
  for (int j = 1; j <= 5; ++j) frame.colours[kFade1 + j - 1] = fadeColors[j];
  frame.colours[kBlack] = rgb(0, 0, 0);
  frame.colours[kBlank] = run_.windowColor;
  frame.colours[kStatic] = staticColorOf(set.fontColor);
  raster.begin(frame);

  // A row is visible when -9 <= y < screen height (a cell just above the top is still drawn,
  // clipped); index j lies at y = headY - j * fh, so the visible indices are those with
  // headY - screenHeight < j * fh <= headY + 9.
  auto visible = [screenHeight](int64_t y) { return y >= -kVisibleAbove && y < screenHeight; };

  for (int i = 1; i <= s.columnCount; ++i) {
    int32_t& headY = s.headY[i];
    uint8_t* glyphs = s.columnSymbols[i];
    int length = s.columnLength[i];
    headY += fh * speed;
    if (rnd.next(16) == 0)
      for (int k = 0; k <= length; ++k) glyphs[k] = static_cast<uint8_t>(rnd.next(256));
    // Restarts only once the tail's place in the previous frame is below the screen too. With
    // height 1080, rows of 20, length 10 and speed 1, a head at 1320 restarts (1320 - 220 = 1100),
    // one at 1300 does not.
    if (int64_t{headY} - int64_t{fh} * (length + speed) > screenHeight) {
      headY = -rnd.next(s.rowCount + length) * fh;
      s.columnX[i] = static_cast<uint16_t>(gw * rnd.next(s.slotCount));
      s.columnLength[i] = static_cast<uint16_t>(rnd.next(s.maxLength) + 6);
      length = s.columnLength[i];
      s.glowIndex[i] = glowStart(rnd, length);
    }
    const int x = s.columnX[i];
    const int64_t prevY = int64_t{headY} - int64_t{fh} * speed;
    // Uses the saved symbol because the reshuffle above may already have replaced the glyphs that
    // were drawn last frame.
    if (visible(prevY)) raster.put(x, static_cast<int>(prevY), s.prevHead[i], kBlack);
    if (visible(headY)) raster.put(x, headY, glyphs[0], kHead);

    // With headY 100, screen height 80 and rows of 16 this gives 2 to 6: index 2 lies at y = 68,
    // index 6 at y = 4.
    const int64_t firstVisible = floorDiv(int64_t{headY} - screenHeight, fh) + 1;
    const int64_t lastVisible = floorDiv(int64_t{headY} + kVisibleAbove, fh);
    // The last five glyphs are the fade. Lengths are at least 6, so the body keeps at least one:
    // length 10 gives body 1 to 5 and fade 6 to 10.
    const int bodyEnd = length - 5;
    const int64_t jFrom = std::max<int64_t>(1, firstVisible), jTo = std::min<int64_t>(bodyEnd, lastVisible);
    for (int64_t j = jFrom; j <= jTo; ++j) {
      int colour = kBody;
      // The index is read anew on each pass, and it wanders only when its row is among the visible
      // body rows.
      if (s.glowIndex[i] == j) {
        colour = kGlow;
        wanderGlow(rnd, s.glowIndex[i], bodyEnd);
      }
      raster.put(x, static_cast<int>(headY - j * fh), glyphs[j], colour);
    }
    for (int j = 1; j <= 5; ++j) {
      const int64_t y = headY - int64_t{bodyEnd + j} * fh;
      if (visible(y)) raster.put(x, static_cast<int>(y), glyphs[bodyEnd + j], kFade1 + j - 1);
    }
    s.prevHead[i] = glyphs[0];
    // Shifts by one index per frame while the head moves `speed` rows: at speed 1 a glyph stays in
    // its row, at speed 2 it sinks one row. The last glyph drops out, and the overlapping ranges
    // need memmove.
    std::memmove(glyphs + 1, glyphs, static_cast<size_t>(length));
    glyphs[0] = static_cast<uint8_t>(rnd.next(256));
  }

  for (int i = 1; i <= s.staticCount; ++i) {
    const int r = rnd.next(10);
    if (r == 0) {
      // The blank must go out with the old symbol and place, before either is replaced.
      raster.put(s.staticX[i], s.staticY[i], s.staticSymbol[i], kBlank);
      s.staticSymbol[i] = static_cast<uint8_t>(rnd.next(256));
    }
    if (r == 9) {
      raster.put(s.staticX[i], s.staticY[i], s.staticSymbol[i], kBlank);
      s.staticX[i] = static_cast<uint16_t>(gw * rnd.next(s.slotCount));
      s.staticY[i] = static_cast<uint16_t>(rnd.next(s.rowCount) * fh);
    }
    raster.put(s.staticX[i], s.staticY[i], s.staticSymbol[i], kStatic);
  }
  raster.finish(window_);
}

}  // namespace veltra
