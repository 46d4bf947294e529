#include "dialog/dialog_controls.h"

#include <algorithm>

#include "app/form.h"

namespace veltra {

CheckBox::CheckBox(TForm1& form, FormHandler onClick, bool visible, bool enabled)
    : Control{visible, enabled}, form_(form), onClick_(onClick) {}

void CheckBox::setChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  (form_.*onClick_)();
}

RadioButton::RadioButton(TForm1& form, FormHandler onClick) : form_(form), onClick_(onClick) {}

void RadioButton::setChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  if (!value) return;
  if (other_) other_->checked_ = false;
  (form_.*onClick_)();
}

TrackBar::TrackBar(TForm1& form, FormHandler onChange)
    : Control{true, true}, form_(form), onChange_(onChange) {}

void TrackBar::setPosition(int value) {
  value = std::clamp(value, kMin, kMax);
  if (value == position_) return;
  position_ = value;
  if (onChange_) (form_.*onChange_)();
}

DialogControls::DialogControls(TForm1& form)
    : veltraScreenRadio(form, &TForm1::veltraScreenRadioClick),
      veltraShowRadio(form, &TForm1::veltraShowRadioClick),
      solid(form, &TForm1::solidClick, false, false),
      muzon(form, &TForm1::muzonClick, false, true),
      dopIntensivityBar(form, &TForm1::dopIntensivityBarChange),
      dopSpeedBar(form, nullptr),
      dopXtensivityBar(form, &TForm1::dopXtensivityBarChange),
      autoFontBox(form, &TForm1::autoFontBoxClick, true, true) {
  veltraScreenRadio.pairWith(veltraShowRadio);
  veltraShowRadio.pairWith(veltraScreenRadio);
}

}  // namespace veltra
