#pragma once
#include <array>

#include "effect/effect.h"
#include "effect/effect_stage.h"
#include "rain/glyph_field.h"
#include "rain/rain_raster.h"
#include "rain/random.h"

namespace veltra {

// The code rain: glyph columns falling over the whole screen, drawn straight into the window
// surface 20 times a second, on its stage; who times its steps is not its concern.
class CodeRain : public Effect {
 public:
  explicit CodeRain(const EffectStage& stage)
      : run_(stage.run),
        surface_(stage.surface),
        random_(stage.random),
        window_(stage.window),
        canvas_(stage.surface) {}

  // A new field (the rain starts, or the screen changed size): its first frame draws the
  // whole window.
  void start() override;
  // Lays out the columns and the static glyphs; the window keeps what it shows until the
  // first frame.
  std::optional<int> setup() override;
  NextFrame frame() override {
    ScreenTimerTimer();
    return NextFrame::after(kFrameMs);
  }
  void resize() override { raster.forget(); }

  // Moves every column one step and draws the frame on the window.
  void ScreenTimerTimer();

  // The rain's own canvas on the window surface: the field's font, pen and brush stay apart
  // from those of whoever else draws on the window (the exit box, the slide show).
  Canvas& canvas() { return canvas_; }
  // The columns and static glyphs as the last set-up or frame left them.
  GlyphField& field() { return field_; }
  // Draws the cells (a cache of what the window surface shows, not program state).
  RainRaster raster;
  std::array<Color, 6> fadeColors{};  // 1..5, from the font colour to the background

  static constexpr int kFrameMs = 50;

 private:
  const RunSettings& run_;
  Bitmap& surface_;
  Random& random_;
  WindowServices& window_;
  Canvas canvas_;
  GlyphField field_;
};

}  // namespace veltra
