// The reveal: glyph columns fall over the picture and take their colours from it, in four
// stages counted in column restarts (tint, fade, true colour, paint-over).
#include <algorithm>
#include <string_view>
#include <vector>

#include "rain/field_math.h"
#include "slideshow/slide_common.h"
#include "slideshow/slide_show.h"

namespace veltra {

namespace {

std::string_view glyphText(const uint8_t& code) { return {reinterpret_cast<const char*>(&code), 1}; }

}  // namespace

Color SlideShow::pictureColor(int xp, int yp) const {
  const FieldState& s = s_;
  if (xp < 0 || yp < 0 || xp >= s.image1.width || yp >= s.image1.height) return s.fontColor;
  return tintOf(s.fontColor, pictureSample(s.image1.picture, xp, yp));
}

Color SlideShow::revealColor(int xp, int yp) const {
  const FieldState& s = s_;
  const int64_t n = int64_t{s.columnCount} * stageWeight(s.intensity) * 100;  // 100 x the stage length
  const bool inside = xp >= 0 && yp >= 0 && xp < s.image1.width && yp < s.image1.height;
  const Color target = inside ? pictureSample(s.image1.picture, xp, yp) : s.windowColor;
  const int64_t count = restartCount;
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

bool SlideShow::revealFrame() {
  FieldState& s = s_;
  Canvas& bc = backBuffer->canvas();
  const int h = s.fontHeight;
  const int screenH = window_.screenSize().height;
  const int restartLine = s.solidMode ? screenH : s.image1.height + drawTop;
  const int visibleEnd = s.solidMode ? screenH : screenH - 2 * drawTop;  // rows 0 < y < visibleEnd
  auto visible = [visibleEnd](int y) { return 0 < y && y < visibleEnd; };
  const int64_t stageLength = int64_t{s.columnCount} * stageWeight(s.intensity);
  const int cellHeight = bc.textHeight("");
  // Every cell drawn is marked for the window.
  changed_.begin({backBuffer->width(), backBuffer->height()}, s.glyphWidth, h);
  auto solidCell = [&](int x, int y) {
    bc.fillRect(x, y, x + s.glyphWidth, y + cellHeight);
    changed_.mark(x, y, s.glyphWidth, cellHeight);
  };
  auto glyphCell = [&](int x, int y, uint8_t code) {
    bc.textOut(x, y, glyphText(code));
    changed_.mark(x, y, cellWidth_, cellHeight);
  };
  auto exact = [&](int x, int y) { return pictureSample(s.image1.picture, x - imageLeft, y - imageTop); };
  bool ended = false;
  auto advanceStage = [&] {
    if (revealPhase) {
      revealPhase = false;
    } else if (!trueColorPhase) {
      trueColorPhase = true;
    } else if (!hidePhase) {
      hidePhase = true;
    } else {
      ended = true;
    }
  };

  for (int c = 1; c <= s.columnCount; ++c) {
    int32_t& headY = s.headY[c];
    const int len = s.columnLength[c];
    uint8_t* symbols = s.columnSymbols[c];
    // Stage marks from where the column stood before it moves.
    if (!revealPhase && headY < 0) revealDone[c] = true;
    if (hidePhase && headY < 0) hideDone[c] = true;
    headY += h * s.speed;
    if (s.random.next(16) == 0)
      for (int k = 1; k <= len; ++k) symbols[k] = static_cast<uint8_t>(s.random.next(256));
    if (headY - h * len > restartLine) {
      // The solid variant counts before the test, the normal one after it.
      if (s.solidMode) ++restartCount;
      if (restartCount > stageLength) {
        restartCount = 0;
        advanceStage();
      }
      if (!s.solidMode) ++restartCount;
      if (!revealPhase) revealDone[c] = true;
      if (hidePhase) hideDone[c] = true;
      headY = -s.random.next(s.rowCount + len) * h;
      s.columnX[c] = static_cast<uint16_t>(s.glyphWidth * s.random.next(s.slotCount));
    }
    const int x = s.columnX[c];
    const bool painter = hideDone[c];
    if (!painter) {
      const int y = headY - h * s.speed;
      if (visible(y)) {
        bc.font.color = s.windowColor;
        glyphCell(x, y, s.prevHead[c]);
      }
    }
    if (visible(headY)) {
      bc.font.color = s.headColor;
      if (painter) {
        bc.brushColor = s.headColor;
        solidCell(x, headY);
      } else {
        bc.brushColor = s.windowColor;
        glyphCell(x, headY, symbols[0]);
      }
    }
    // Only the body rows inside the visible window: y = headY - h * k with 0 < y < visibleEnd.
    const int kLo = std::max(1, static_cast<int>(floorDiv(headY - visibleEnd, h)) + 1);
    const int kHi = std::min(len, headY > 0 ? (headY - 1) / h : 0);
    if (kLo <= kHi) {
      if (revealPhase) {
        for (int k = kLo; k <= kHi; ++k) {
          const int y = headY - h * k;
          bc.font.color = pictureColor(x - imageLeft, y - imageTop);
          glyphCell(x, y, symbols[k]);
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
          const int xp = x - imageLeft, yp = y - imageTop;
          bc.font.color = !revealDone[c]   ? pictureColor(xp, yp)
                          : trueColorPhase ? exact(x, y)
                                           : revealColor(xp, yp);
          glyphCell(x, y, symbols[k]);
        }
      }
    }
    s.prevHead[c] = symbols[0];
    std::copy_backward(symbols, symbols + len, symbols + len + 1);
    symbols[0] = static_cast<uint8_t>(s.random.next(256));
  }
  if (showWhole_) {
    showWhole_ = false;
    const Point at = backBuffer->origin();
    const Rect field{at.x, at.y, backBuffer->width(), backBuffer->height()};
    window_.invalidateRects(field.empty() ? std::vector<Rect>{} : std::vector<Rect>{field});
  } else {
    changed_.report(window_, backBuffer->origin());
  }
  return ended;
}

}  // namespace veltra
