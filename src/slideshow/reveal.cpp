// The reveal: glyph columns fall over the picture and take their colours from it, in four
// stages counted in column restarts (tint, fade, true colour, paint-over).
#include <algorithm>
#include <string_view>

#include "app/form.h"
#include "rain/field_math.h"
#include "slideshow/slide_common.h"

namespace veltra {

namespace {

std::string_view glyphText(const uint8_t& code) { return {reinterpret_cast<const char*>(&code), 1}; }

}  // namespace

Color TForm1::pictureColor(int xp, int yp) {
  const FieldState& s = state;
  if (xp < 0 || yp < 0 || xp >= s.image1.width || yp >= s.image1.height) return s.fontColor;
  return tintOf(s.fontColor, pictureSample(s.image1.picture, xp, yp));
}

Color TForm1::revealColor(int xp, int yp) {
  const FieldState& s = state;
  const int64_t n = int64_t{s.columnCount} * stageWeight(s.intensity) * 100;  // 100 x the stage length
  const bool inside = xp >= 0 && yp >= 0 && xp < s.image1.width && yp < s.image1.height;
  const Color target = inside ? pictureSample(s.image1.picture, xp, yp) : s.windowColor;
  const int64_t count = s.restartCount;
  auto channel = [&](int f, int t) -> int {
    const int d = t - f;
    if (d == 0) return f;
    const int64_t step = n / d;
    int64_t v;
    if (step != 0)
      v = f + count * 100 / step;
    else  // the difference exceeds 100 x the stage length (or the stage is empty): no divisor of 0
      v = n > 0 ? f + count * 100 * d / n : t;
    return static_cast<int>(std::clamp<int64_t>(v, 0, 255));
  };
  return rgb(channel(redOf(s.fontColor), redOf(target)), channel(greenOf(s.fontColor), greenOf(target)),
             channel(blueOf(s.fontColor), blueOf(target)));
}

void TForm1::ShowTimerTimer() {
  FieldState& s = state;
  Canvas& bc = s.backBuffer->canvas();
  const int h = s.fontHeight;
  const int screenH = host().window.screenSize().height;
  const int restartLine = s.solidMode ? screenH : s.image1.height + s.drawTop;
  const int visibleEnd = s.solidMode ? screenH : screenH - 2 * s.drawTop;  // rows 0 < y < visibleEnd
  auto visible = [visibleEnd](int y) { return 0 < y && y < visibleEnd; };
  const int64_t stageLength = int64_t{s.columnCount} * stageWeight(s.intensity);
  const int cellHeight = bc.textHeight("");
  auto solidCell = [&](int x, int y) { bc.fillRect(x, y, x + s.glyphWidth, y + cellHeight); };
  auto exact = [&](int x, int y) { return pictureSample(s.image1.picture, x - s.imageLeft, y - s.imageTop); };
  auto advanceStage = [&] {
    if (s.revealPhase) {
      s.revealPhase = false;
    } else if (!s.trueColorPhase) {
      s.trueColorPhase = true;
    } else if (!s.hidePhase) {
      s.hidePhase = true;
    } else {
      ShowTimer.setEnabled(false);
      digitTimer.setEnabled(true);
    }
  };

  for (int c = 1; c <= s.columnCount; ++c) {
    int32_t& headY = s.headY[c];
    const int len = s.columnLength[c];
    uint8_t* symbols = s.columnSymbols[c];
    // Stage marks from where the column stood before it moves.
    if (!s.revealPhase && headY < 0) s.revealDone[c] = true;
    if (s.hidePhase && headY < 0) s.hideDone[c] = true;
    headY += h * s.speed;
    if (s.random.next(16) == 0)
      for (int k = 1; k <= len; ++k) symbols[k] = static_cast<uint8_t>(s.random.next(256));
    if (headY - h * len > restartLine) {
      // The solid variant counts before the test, the normal one after it.
      if (s.solidMode) ++s.restartCount;
      if (s.restartCount > stageLength) {
        s.restartCount = 0;
        advanceStage();
      }
      if (!s.solidMode) ++s.restartCount;
      if (!s.revealPhase) s.revealDone[c] = true;
      if (s.hidePhase) s.hideDone[c] = true;
      headY = -s.random.next(s.rowCount + len) * h;
      s.columnX[c] = static_cast<uint16_t>(s.glyphWidth * s.random.next(s.slotCount));
    }
    const int x = s.columnX[c];
    const bool painter = s.hideDone[c];
    if (!painter) {
      const int y = headY - h * s.speed;
      if (visible(y)) {
        bc.font.color = s.windowColor;
        bc.textOut(x, y, glyphText(s.prevHead[c]));
      }
    }
    if (visible(headY)) {
      bc.font.color = s.headColor;
      if (painter) {
        bc.brushColor = s.headColor;
        solidCell(x, headY);
      } else {
        bc.brushColor = s.windowColor;
        bc.textOut(x, headY, glyphText(symbols[0]));
      }
    }
    // Only the body rows inside the visible window: y = headY - h * k with 0 < y < visibleEnd.
    const int kLo = std::max(1, static_cast<int>(floorDiv(headY - visibleEnd, h)) + 1);
    const int kHi = std::min(len, headY > 0 ? (headY - 1) / h : 0);
    if (kLo <= kHi) {
      if (s.revealPhase) {
        for (int k = kLo; k <= kHi; ++k) {
          const int y = headY - h * k;
          bc.font.color = pictureColor(x - s.imageLeft, y - s.imageTop);
          bc.textOut(x, y, glyphText(symbols[k]));
        }
      } else if (painter) {
        // A painter lays solid cells only in the rows its head passed since the last frame.
        for (int k = kLo; k <= std::min(kHi, static_cast<int>(s.speed)); ++k) {
          const int y = headY - h * k;
          bc.brushColor = bc.font.color = exact(x, y);
          solidCell(x, y);
        }
        // The brush as the last visible row leaves it, for the next column's erase.
        bc.brushColor = bc.font.color = exact(x, headY - h * kHi);
      } else {
        bc.brushColor = s.windowColor;
        for (int k = kLo; k <= kHi; ++k) {
          const int y = headY - h * k;
          const int xp = x - s.imageLeft, yp = y - s.imageTop;
          bc.font.color = !s.revealDone[c]   ? pictureColor(xp, yp)
                          : s.trueColorPhase ? exact(x, y)
                                             : revealColor(xp, yp);
          bc.textOut(x, y, glyphText(symbols[k]));
        }
      }
    }
    s.prevHead[c] = symbols[0];
    std::copy_backward(symbols, symbols + len, symbols + len + 1);
    symbols[0] = static_cast<uint8_t>(s.random.next(256));
  }
  canvas().draw(s.drawLeft, s.drawTop, *s.backBuffer);
  host().window.invalidate();
}

}  // namespace veltra
