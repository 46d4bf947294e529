#pragma once
#include "host/bitmap.h"
#include "host/window_services.h"
#include "rain/field_state.h"

namespace veltra {

// What an effect of the saver runs with and on: the settings, the glyph field, the picture
// and the random sequence of `state`; the window's `surface`, which is what the screen
// shows; and the window's services (its size, repaints, pauses).
struct EffectStage {
  FieldState& state;
  Bitmap& surface;
  WindowServices& window;
};

}  // namespace veltra
