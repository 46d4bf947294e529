// The reveal: glyph columns fall over the picture and take their colours from it, in four
// stages counted in column restarts (tint, fade, true colour, paint-over).
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "rain/field_math.h"
#include "slideshow/slide_common.h"
#include "slideshow/slide_show.h"

namespace veltra {

Color SlideShow::pictureColor(int xp, int yp) const {
  const Color font = run_.settings.fontColor;
  const ImageControl& image = cursor_.image1;
  if (xp < 0 || yp < 0 || xp >= image.width || yp >= image.height) return font;
  return tintOf(font, pictureSample(image.picture, xp, yp));
}

namespace {

// One channel of the fade: from the font's f toward the target's t, by count restarts of a
// stage n / 100 restarts long.
int fadeChannel(int64_t n, int64_t count, int f, int t) {
  const int d = t - f;
  if (d == 0) return f;
  const int64_t step = n / d;
  int64_t v;
  if (step != 0)
    v = f + count * 100 / step;
  else  // the difference exceeds 100 x the stage length (or the stage is empty): no divisor of 0
    v = n > 0 ? f + count * 100 * d / n : t;
  return static_cast<int>(std::clamp<int64_t>(v, 0, 255));
}

}  // namespace

Color SlideShow::revealColor(int xp, int yp) const {
  const Settings& s = run_.settings;
  const ImageControl& image = cursor_.image1;
  const int64_t n = int64_t{field_.columnCount} * stageWeight(s.intensity) * 100;  // 100 x the stage length
  const bool inside = xp >= 0 && yp >= 0 && xp < image.width && yp < image.height;
  const Color target = inside ? pictureSample(image.picture, xp, yp) : run_.windowColor;
  const Color font = s.fontColor;
  return rgb(fadeChannel(n, restartCount, redOf(font), redOf(target)),
             fadeChannel(n, restartCount, greenOf(font), greenOf(target)),
             fadeChannel(n, restartCount, blueOf(font), blueOf(target)));
}

bool SlideShow::ShowTimerTimer() {
  GlyphField& s = field_;
  const Settings& set = run_.settings;
  const Color windowColor = run_.windowColor;
  const Bitmap& picture = cursor_.image1.picture;
  Canvas& bc = backBuffer->canvas();
  const int h = s.fontHeight;
  const int screenH = window_.screenSize().height;
  const int restartLine = set.solidMode ? screenH : cursor_.image1.height + drawTop;
  const int visibleEnd = set.solidMode ? screenH : screenH - 2 * drawTop;  // rows 0 < y < visibleEnd
  auto visible = [visibleEnd](int y) { return 0 < y && y < visibleEnd; };
  const int64_t stageLength = int64_t{s.columnCount} * stageWeight(set.intensity);
  raster.begin(bc, *backBuffer, s.glyphWidth, h);
  auto solidCell = [&](int x, int y) { raster.solid(x, y, bc.brushColor); };
  auto glyphCell = [&](int x, int y, uint8_t code) {
    raster.glyph(x, y, code, bc.font.color, bc.brushColor);
  };
  // The picture's pixels read straight from its rows (it is a bitmap of its own, never a view):
  // black outside it, as pictureSample gives them.
  const Pixel* pixels = picture.width() > 0 && picture.height() > 0 ? picture.row(0) : nullptr;
  const int pictureW = picture.width(), pictureH = picture.height();
  auto sample = [&](int xp, int yp) -> Color {
    if (xp < 0 || yp < 0 || xp >= pictureW || yp >= pictureH) return 0;
    return fromNative(pixels[size_t(yp) * pictureW + xp]);
  };
  auto exact = [&](int x, int y) { return sample(x - imageLeft, y - imageTop); };
  // pictureColor by table: the tint depends on one channel of the pixel only, the font
  // colour's first non-zero one (a black font: any, all give black).
  const Color font = set.fontColor;
  const int tintShift = redOf(font) > 0 ? 0 : greenOf(font) > 0 ? 8 : 16;
  std::array<Color, 256> tints;
  for (int v = 0; v < 256; ++v) tints[v] = tintOf(font, rgb(v, v, v));
  const ImageControl& image = cursor_.image1;
  auto tint = [&](int xp, int yp) {
    if (xp < 0 || yp < 0 || xp >= image.width || yp >= image.height) return font;
    return tints[(sample(xp, yp) >> tintShift) & 0xFF];
  };
  // revealColor by memo: per channel the faded value of each target value at the current
  // restart count, which moves a few times a frame (each value costs two divisions).
  const int64_t fadeN = int64_t{s.columnCount} * stageWeight(set.intensity) * 100;
  std::array<std::array<int16_t, 256>, 3> faded;  // -1: not yet known at this count
  int64_t fadedAt = -1;
  auto fade = [&](int xp, int yp) {
    if (restartCount != fadedAt) {
      for (auto& channel : faded) channel.fill(-1);
      fadedAt = restartCount;
    }
    const bool inside = xp >= 0 && yp >= 0 && xp < image.width && yp < image.height;
    const Color target = inside ? sample(xp, yp) : windowColor;
    auto channel = [&](int i, int f, int t) {
      int16_t& v = faded[i][t];
      if (v < 0) v = static_cast<int16_t>(fadeChannel(fadeN, restartCount, f, t));
      return v;
    };
    return rgb(channel(0, redOf(font), redOf(target)), channel(1, greenOf(font), greenOf(target)),
               channel(2, blueOf(font), blueOf(target)));
  };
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
    headY += h * set.speed;
    if (random_.next(16) == 0)
      for (int k = 1; k <= len; ++k) symbols[k] = static_cast<uint8_t>(random_.next(256));
    if (headY - h * len > restartLine) {
      // The solid variant counts before the test, the normal one after it.
      if (set.solidMode) ++restartCount;
      if (restartCount > stageLength) {
        restartCount = 0;
        advanceStage();
      }
      if (!set.solidMode) ++restartCount;
      if (!revealPhase) revealDone[c] = true;
      if (hidePhase) hideDone[c] = true;
      headY = -random_.next(s.rowCount + len) * h;
      s.columnX[c] = static_cast<uint16_t>(s.glyphWidth * random_.next(s.slotCount));
    }
    const int x = s.columnX[c];
    const bool painter = hideDone[c];
    if (!painter) {
      const int y = headY - h * set.speed;
      if (visible(y)) {
        bc.font.color = windowColor;
        glyphCell(x, y, s.prevHead[c]);
      }
    }
    if (visible(headY)) {
      bc.font.color = set.headColor;
      if (painter) {
        bc.brushColor = set.headColor;
        solidCell(x, headY);
      } else {
        bc.brushColor = windowColor;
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
          bc.font.color = tint(x - imageLeft, y - imageTop);
          glyphCell(x, y, symbols[k]);
        }
      } else if (painter) {
        // A painter lays solid cells only in the rows its head passed since the last frame.
        for (int k = kLo; k <= std::min(kHi, static_cast<int>(set.speed)); ++k) {
          const int y = headY - h * k;
          bc.brushColor = bc.font.color = exact(x, y);
          solidCell(x, y);
        }
        // The brush as the last visible row leaves it, for the next column's erase.
        bc.brushColor = bc.font.color = exact(x, headY - h * kHi);
      } else {
        bc.brushColor = windowColor;
        for (int k = kLo; k <= kHi; ++k) {
          const int y = headY - h * k;
          const int xp = x - imageLeft, yp = y - imageTop;
          bc.font.color = !revealDone[c] ? tint(xp, yp) : trueColorPhase ? exact(x, y) : fade(xp, yp);
          glyphCell(x, y, symbols[k]);
        }
      }
    }
    s.prevHead[c] = symbols[0];
    std::copy_backward(symbols, symbols + len, symbols + len + 1);
    symbols[0] = static_cast<uint8_t>(random_.next(256));
  }
  raster.finish(window_, backBuffer->origin(), showWhole_);
  showWhole_ = false;
  return ended;
}

}  // namespace veltra
