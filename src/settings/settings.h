#pragma once
// The settings as one value: what the settings file holds, what the dialog saves, and (its
// stored part) what the saver runs with.
#include <cstdint>
#include <string>
#include <vector>

#include "host/color.h"
#include "host/font.h"
#include "settings/extension_file.h"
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
  // What the second file (VeltraTarnith.ini) holds.
  ExtensionSettings extensions;

  bool operator==(const StoredSettings&) const = default;
};

// All the settings file holds. The font is the one face, height and style the loader sets,
// the dialog edits and SAVE writes; a height of either sign (the font dialog may return a
// character height) is written as its absolute value. Which line holds which field, how it
// reads and how it is written is the lines table's (settings_format.cpp).
struct Settings : StoredSettings {
  Font font;

  bool operator==(const Settings&) const = default;
};

}  // namespace veltra
