#include "rain/field_math.h"

#include <algorithm>
#include <cmath>

namespace veltra {

namespace {
// What a host may report is bounded here, once: a broken or absurd scale (a resource database
// may say anything) neither blows the height up nor makes it vanish.
constexpr double kMinScale = 0.25, kMaxScale = 16;
}  // namespace

int32_t fieldFontHeight(bool autoFontSize, int32_t fontHeight, int32_t fieldWidth, double scale) {
  if (autoFontSize) return std::max<int32_t>(fieldWidth / 80, 5);
  // The minimum is a logical one too, so a scaled screen keeps the counts of an unscaled one.
  const int32_t logical = std::max<int32_t>(fontHeight, 5);
  if (!(scale >= kMinScale)) scale = scale > 0 ? kMinScale : 1;  // NaN and <= 0: unscaled
  scale = std::min(scale, kMaxScale);
  // Nearest, not truncated: 13 at 1.5 is 19.5 and draws as 20, never always a pixel short.
  return std::max<int32_t>(static_cast<int32_t>(std::lround(logical * scale)), 5);
}

FieldGeometry fieldGeometry(int32_t width, int32_t height, int32_t fontHeight, int32_t glyphWidth,
                            int density, int lengthFactor) {
  FieldGeometry g;
  // Stored into 16-bit fields: wraps modulo 65536 like the state's own variables.
  g.columnCount = static_cast<uint16_t>(density * (width / fontHeight));
  g.maxLength = static_cast<uint16_t>(lengthFactor * (height / fontHeight));
  g.rowCount = static_cast<int16_t>(height / fontHeight);
  g.slotCount = static_cast<int16_t>(glyphWidth > 0 ? width / glyphWidth : 0);
  const int divisor = density > 0 ? 10 / density : 0;
  g.staticCount = static_cast<uint16_t>(divisor > 0 ? height / (fontHeight * divisor) : 0);
  return g;
}

Color glowColorOf(Color font) {
  const int r = redOf(font), g = greenOf(font), b = blueOf(font);
  int dominant = 0;
  if (r > g && r > b)
    dominant = r;
  else if (g > r && g > b)
    dominant = g;
  else if (b > r && b > g)
    dominant = b;
  const int factor = dominant > 0 ? 25500 / dominant : 0;
  auto scale = [factor](int c) { return std::min(c * factor / 100, 255); };
  return rgb(scale(r), scale(g), scale(b));
}

Color tintOf(Color font, Color picture) {
  const int cr = redOf(font), cg = greenOf(font), cb = blueOf(font);
  const int ratio = cr > 0   ? redOf(picture) * 100 / cr
                    : cg > 0 ? greenOf(picture) * 100 / cg
                    : cb > 0 ? blueOf(picture) * 100 / cb
                             : 0;
  auto scale = [ratio](int c) { return std::min(c * ratio / 100, 255); };
  return rgb(scale(cr), scale(cg), scale(cb));
}

uint16_t glowStart(Random& random, int length) {
  // Unsigned, as the sum may pass 2^31.
  return static_cast<uint16_t>(static_cast<uint32_t>(random.next(length - 7)) + 2u);
}

void wanderGlow(Random& random, uint16_t& glow, int lastRow) {
  const int r = random.next(10);
  if (r <= 3 && glow < lastRow) ++glow;
  if (r >= 4 && glow > 1) --glow;
}

std::array<Color, 6> fadeColorsOf(Color font, Color window) {
  std::array<Color, 6> fade{};
  auto step = [](int f, int w, int j) { return f + j * ((w - f) / 5); };
  for (int j = 1; j <= 5; ++j)
    fade[j] = rgb(step(redOf(font), redOf(window), j), step(greenOf(font), greenOf(window), j),
                  step(blueOf(font), blueOf(window), j));
  return fade;
}

}  // namespace veltra
