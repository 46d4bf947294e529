// What SAVE writes, taken from the state the dialog shows. The dialog's controls replace
// this with their own values.
#include "app/form.h"
#include "settings/settings_file.h"

namespace veltra {

SettingsSnapshot TForm1::dialogSnapshot() const {
  const FieldState& s = state;
  SettingsSnapshot snap;
  snap.slideShow = s.slideShowMode;
  snap.solid = s.solidMode;
  snap.music = s.musicEnabled;
  snap.autoSize = s.autoFontSize;
  snap.fontName = s.fontDialogFont.name;
  snap.fontHeight = s.fontDialogFont.height;
  snap.fontStyle = s.fontDialogFont.style;
  snap.first = s.headColor;
  snap.font = s.fontColor;
  snap.back = s.backColor;
  snap.intensityPos = s.intensity - 1;
  snap.lengthPos = s.lengthFactor - 1;
  snap.speedPos = s.speed - 1;
  snap.musicBox = s.musicBox;
  snap.picturesBox = s.picturesBox;
  snap.musicCount = s.musicCount;
  snap.pictureCount = s.pictureCount;
  return snap;
}

}  // namespace veltra
