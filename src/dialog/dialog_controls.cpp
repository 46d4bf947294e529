#include "dialog/dialog_controls.h"

#include <algorithm>

namespace veltra {

void CheckBox::setChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  if (onClick_) onClick_();
}

void RadioButton::setChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  if (!value) return;
  if (other_) other_->checked_ = false;
  if (onClick_) onClick_();
}

void TrackBar::setPosition(int value) {
  value = std::clamp(value, kMin, kMax);
  if (value == position_) return;
  position_ = value;
  if (onChange_) onChange_();
}

DialogControls::DialogControls() {
  veltraScreenRadio.pairWith(veltraShowRadio);
  veltraShowRadio.pairWith(veltraScreenRadio);
}

}  // namespace veltra
