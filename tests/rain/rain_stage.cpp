/*
 * Builds the code rain without a form and draws single seeded frames of it. The constructor runs
 * the set-up first; a column made by hand then replaces what that left in the field.
 */
#include "rain_stage.h"

namespace veltra::test {

Settings stageSettings() {
  Settings s;
  s.headColor = rgb(255, 255, 255);
  s.fontColor = rgb(0, 128, 0);
  s.backColor = rgb(0, 0, 0);
  s.intensity = s.lengthFactor = s.speed = 1;
  s.font.name = "Fixedsys";
  s.font.height = 10;
  s.font.style = kBold;
  return s;
}

RainStage::RainStage(const Settings& settings, Size surfaceSize, Color windowColor, uint8_t widestGlyph)
    : run{settings, windowColor, widestGlyph},
      surface(surfaceSize.width, surfaceSize.height),
      rain(EffectStage{run, surface, random, window}) {
  window.screen = surfaceSize;
  rain.start();
  rain.setup();
}

void RainStage::oneColumn(int x, int32_t headYAfterFall, int length, uint16_t glow,
                          const std::vector<uint8_t>& glyphs) {
  GlyphField& s = field();
  s.columnCount = 1;
  s.staticCount = 0;
  s.columnX[1] = static_cast<uint16_t>(x);
  // The next frame's fall is taken off beforehand: for row 50 at font height 10 and speed 1, the
  // head is put at 40.
  s.headY[1] = headYAfterFall - s.fontHeight * run.settings.speed;
  s.columnLength[1] = static_cast<uint16_t>(length);
  s.glowIndex[1] = glow;
  // Slots past the given codes become blanks; codes past kGlyphSlots are ignored.
  for (int k = 0; k < kGlyphSlots; ++k)
    s.columnSymbols[1][k] = k < static_cast<int>(glyphs.size()) ? glyphs[k] : kBlank;
  s.prevHead[1] = glyphs.empty() ? kBlank : glyphs[0];
}

void RainStage::frame(uint32_t seed) {
  random.seed = seed;
  rain.frame();
}

}  // namespace veltra::test
