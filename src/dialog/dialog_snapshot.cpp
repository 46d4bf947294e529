// What SAVE writes, read from the dialog's controls: the selected mode, the boxes, the
// font dialog's font, the swatches, the bars, and the two lists.
#include "app/form.h"
#include "settings/settings_file.h"

namespace veltra {

SettingsSnapshot TForm1::dialogSnapshot() const {
  const FieldState& s = state;
  const DialogControls& d = dialog;
  SettingsSnapshot snap;
  snap.slideShow = d.veltraShowRadio.checked();
  snap.solid = d.solid.checked();
  snap.music = d.muzon.checked();
  snap.autoSize = d.autoFontBox.checked();
  snap.fontName = s.fontDialogFont.name;
  snap.fontHeight = s.fontDialogFont.height;
  snap.fontStyle = s.fontDialogFont.style;
  snap.first = d.firstSymbColorShape.fill;
  snap.font = d.fontColorShape.fill;
  snap.back = d.backColorShape.fill;
  snap.intensityPos = d.dopIntensivityBar.position();
  snap.lengthPos = d.dopXtensivityBar.position();
  snap.speedPos = d.dopSpeedBar.position();
  snap.musicBox = s.musicBox;
  snap.picturesBox = s.picturesBox;
  snap.musicCount = s.musicCount;
  snap.pictureCount = s.pictureCount;
  return snap;
}

}  // namespace veltra
