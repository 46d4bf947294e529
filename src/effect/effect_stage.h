#pragma once
#include <cstdint>

#include "host/bitmap.h"
#include "host/color.h"
#include "host/window_services.h"
#include "settings/settings.h"

namespace veltra {

struct Random;

// What a saver run's effects read and none of them writes: the settings as the file gave
// them (their font is the glyph field's), and what the program derives from them at the
// start: the window's colour and the widest glyph of that font; and the screen's scale.
struct RunSettings {
  Settings settings;
  Color windowColor = 0;  // the main window's colour: the background while the saver runs
  uint8_t widestGlyph = 0;
  // The characters the glyph fields' codes show (the settings' glyph set, or this run's own),
  // which the effects' canvases draw their cells with; texts stay in the classic set.
  GlyphSet glyphs = defaultGlyphSet();
  // Device pixels per logical pixel on this run's screen: the set font height is logical,
  // the field is laid out in device pixels (the window's scale, given by the host).
  double scale = 1;
};

// What an effect is made from: the run's settings (read-only), the surface it draws on,
// which is what the window shows, the random sequence of its screen, and the window's
// services it asks (the screen's size, repaints, the end of the program).
struct EffectStage {
  const RunSettings& run;
  Bitmap& surface;
  Random& random;
  WindowServices& window;
};

}  // namespace veltra
