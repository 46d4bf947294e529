#pragma once
#include <array>

#include "rain/effect_stage.h"
#include "rain/rain_raster.h"

namespace veltra {

// The code rain: glyph columns falling over the whole screen, drawn straight into the window
// surface 20 times a second, on its stage; who times its steps is not its concern.
class CodeRain {
 public:
  explicit CodeRain(const EffectStage& stage)
      : s_(stage.state), surface_(stage.surface), window_(stage.window), canvas_(stage.surface) {}

  // A new field (the rain starts, or the screen changed size): its first frame draws the
  // whole window.
  void start();
  // Lays out the columns and the static glyphs; the window keeps what it shows until the
  // first frame.
  void setup();
  // Moves every column one step and draws the frame on the window.
  void frame();

  // The rain's own canvas on the window surface: the field's font, pen and brush stay apart
  // from those of whoever else draws on the window (the exit box, the slide show).
  Canvas& canvas() { return canvas_; }
  // Draws the cells (a cache of what the window surface shows, not program state).
  RainRaster raster;
  std::array<Color, 6> fadeColors{};  // 1..5, from the font colour to the background

 private:
  FieldState& s_;
  Bitmap& surface_;
  WindowServices& window_;
  Canvas canvas_;
};

}  // namespace veltra
