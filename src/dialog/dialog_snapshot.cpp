// What SAVE writes, read from the dialog's controls: the selected mode (on only with a list
// to go with it), the boxes, the font dialog's font, the swatches, the bars, and the two lists.
#include "app/form.h"
#include "settings/settings_file.h"

namespace veltra {

Settings TForm1::dialogSnapshot() const {
  const FieldState& s = state;
  const DialogControls& d = dialog;
  Settings snap;
  snap.slideShowMode = d.veltraShowRadio.checked() && s.pictureCount > 0;
  snap.solidMode = d.solid.checked();
  snap.musicEnabled = d.muzon.checked() && s.musicCount > 0;
  snap.autoFontSize = d.autoFontBox.checked();
  snap.font = s.fontDialogFont;
  snap.headColor = d.firstSymbColorShape.fill;
  snap.fontColor = d.fontColorShape.fill;
  snap.backColor = d.backColorShape.fill;
  // The bars hold positions 0..4 for the levels 1..5.
  snap.intensity = static_cast<uint8_t>(d.dopIntensivityBar.position() + 1);
  snap.lengthFactor = static_cast<uint8_t>(d.dopXtensivityBar.position() + 1);
  snap.speed = static_cast<uint8_t>(d.dopSpeedBar.position() + 1);
  snap.musicBox = s.musicBox;
  snap.picturesBox = s.picturesBox;
  snap.musicCount = s.musicCount;
  snap.pictureCount = s.pictureCount;
  return snap;
}

}  // namespace veltra
