// What SAVE writes, read from the dialog's controls: the selected mode (on only with a list
// to go with it), the boxes, the font dialog's font, the swatches, the bars, and the two lists.
#include "dialog/dialog_model.h"

namespace veltra {

Settings DialogModel::dialogSnapshot() const {
  const Settings& s = settings_;
  const DialogControls& d = *this;
  Settings snap;
  snap.slideShowMode = d.veltraShowRadio.checked() && s.picturesBox.count > 0;
  snap.solidMode = d.solid.checked();
  snap.musicEnabled = d.muzon.checked() && s.musicBox.count > 0;
  snap.autoFontSize = d.autoFontBox.checked();
  snap.font = fontDialogFont;
  snap.headColor = d.firstSymbColorShape.fill;
  snap.fontColor = d.fontColorShape.fill;
  snap.backColor = d.backColorShape.fill;
  // The bars hold positions 0..4 for the levels 1..5.
  snap.intensity = static_cast<uint8_t>(d.dopIntensivityBar.position() + 1);
  snap.lengthFactor = static_cast<uint8_t>(d.dopXtensivityBar.position() + 1);
  snap.speed = static_cast<uint8_t>(d.dopSpeedBar.position() + 1);
  snap.musicBox = s.musicBox;
  snap.picturesBox = s.picturesBox;
  return snap;
}

}  // namespace veltra
