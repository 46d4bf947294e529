#pragma once
#include <array>
#include <memory>

#include "rain/effect_stage.h"
#include "rain/rain_raster.h"

namespace veltra {

// The code rain: glyph columns falling over the whole screen, drawn into a back buffer and
// put on the window 20 times a second, on its stage; who times its steps is not its concern.
class CodeRain {
 public:
  explicit CodeRain(const EffectStage& stage)
      : s_(stage.state), surface_(stage.surface), window_(stage.window) {}

  // A screen-sized back buffer for a new field (the rain starts, or the screen changed size).
  void start();
  // Lays out the columns and the static glyphs and clears the buffer.
  void setup();
  // Moves every column one step and puts the frame on the window.
  void frame();

  std::unique_ptr<Bitmap> backBuffer;
  // Draws the cells (a cache of what the back buffer shows, not program state).
  RainRaster raster;
  std::array<Color, 6> fadeColors{};  // 1..5, from the font colour to the background

 private:
  FieldState& s_;
  Bitmap& surface_;
  WindowServices& window_;
};

}  // namespace veltra
