#pragma once
// The code rain made from its stage alone, as the session makes it: the run's settings, a
// small surface, a random sequence and a recording window; no form, no settings file. A test
// sets the field up by hand after the set-up, seeds the sequence and draws one frame.
#include "host/virtual_clock.h"
#include "rain/code_rain.h"
#include "test_support.h"

namespace veltra::test {

// The settings of a stage: the file's defaults at font height 10 (Fixedsys: DejaVu Sans Mono
// bold, glyphs 5 pixels wide, a full block covering its cell whole), density, length and
// speed 1.
Settings stageSettings();

struct RainStage {
  // The window colour is the background the rain draws on; the widest glyph's code sets the
  // slot pitch (any code in a fixed-pitch face).
  RainStage(const Settings& settings, Size surfaceSize, Color windowColor, uint8_t widestGlyph = 0);

  // Sets one column up by hand: its head's row after the next frame's fall, its length, glow
  // row and glyph codes (index 0 is the head's; missing codes are blanks). Static glyphs go.
  void oneColumn(int x, int32_t headYAfterFall, int length, uint16_t glow,
                 const std::vector<uint8_t>& glyphs);
  // Draws one frame with the sequence seeded as given.
  void frame(uint32_t seed);
  // What the surface shows at (x, y).
  Color pixel(int x, int y) { return surface.canvas().pixel(x, y); }
  GlyphField& field() { return rain.field(); }

  VirtualClock clock;
  FakeWindow window{clock};
  RunSettings run;
  Bitmap surface;
  Random random;
  CodeRain rain;
};

inline constexpr uint8_t kBlock = 219;  // a full block: its whole cell in its colour
inline constexpr uint8_t kBlank = 0;    // shows as a space: its cell in the background

}  // namespace veltra::test
