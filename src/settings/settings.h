#pragma once
// The settings as one value: what the settings file holds, what the dialog saves, and (its
// stored part) what the saver runs with.
#include <cstdint>
#include <string>
#include <vector>

#include "host/color.h"
#include "host/font.h"
#include "settings/path_list.h"

namespace veltra {

// The part the program's state keeps as it is: the modes, colours, levels and both lists.
struct StoredSettings {
  bool slideShowMode = false;
  bool solidMode = false;
  bool musicEnabled = false;
  bool autoFontSize = false;
  Color headColor = 0;
  Color fontColor = 0;
  Color backColor = 0;
  uint8_t intensity = 0;  // the density level 1..5
  uint8_t lengthFactor = 0;
  uint8_t speed = 0;
  // Full paths, each list closed by its marker, and its count.
  PathList musicBox{kMusicMarker};
  PathList picturesBox{kPicturesMarker};
};

// All the settings file holds. The font is the main window canvas's (name, height, style)
// as the loader leaves it, or the font dialog's as SAVE writes it; a height of either sign is
// written as its absolute value. fontDialogHeight is the font dialog's height as loaded.
struct Settings : StoredSettings {
  Font font;
  int fontDialogHeight = 0;
};

// Whether two values hold the same settings lines (the lists aside).
bool sameSettingsLines(const Settings& a, const Settings& b);

}  // namespace veltra
