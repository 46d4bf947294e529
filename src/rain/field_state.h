#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/bitmap.h"
#include "host/color.h"
#include "host/font.h"
#include "host/geometry.h"
#include "rain/glyph_field.h"
#include "rain/random.h"
#include "settings/settings.h"

namespace veltra {

// The hidden image control holding the current picture: its bitmap, and the part of it
// the show uses (width, height) placed at (left, top) on the screen.
struct ImageControl {
  Bitmap picture;
  int left = 0, top = 0;
  int width = 0, height = 0;
};

// What the form runs with: the stored settings, what it derives from them, the glyph field
// and the picture. All zero, false or empty at program start. Widths are behaviour: 8- and
// 16-bit fields wrap on purpose.
struct FieldState : StoredSettings, GlyphField {
  uint8_t widestGlyph = 0;

  // --- Colours besides the stored ones. fontColor is the colour dialog's Color: the font
  // colour as loaded, or the last one picked.
  Color windowColor = 0;  // the main window's Color: backColor while the saver runs

  // --- Fonts. fieldFont is the main window's font: the settings' face, size and style
  // that the glyph field and the preview draw with and the widest glyph is measured in. It is
  // kept apart from the window canvas's own font, which the exit box and the end message set
  // for their text. fontDialogFont is the font dialog's.
  Font fieldFont;
  Font fontDialogFont;

  // --- The picture the slide show shows and the dialog's sample photo.
  ImageControl image1;

  bool configMode = false;
  // Set once the current run of the show has shown a picture.
  bool pictureShown = false;

  // --- Where the picture list stands.
  uint16_t pictureIndex = 0;

  // --- Start-up and exit.
  std::string programDir;  // with its trailing separator

  Random random;
};

}  // namespace veltra
