/*
 * Each setter here compares the request with the bound Settings field, returns if nothing would
 * change, and otherwise writes the field before any handler runs. A handler can therefore set its
 * own control to the same value without recursing. The controls hold references, so the Settings
 * object must outlive them.
 */
#include "dialog/dialog_controls.h"

#include <algorithm>

namespace veltra {

void CheckBox::setChecked(bool value) {
  if (value == shown_) return;
  shown_ = value;
  if (onClick_) onClick_();
}

void RadioButton::setChecked(bool value) {
  if (value == checked()) return;
  // The flag is the pair: deselecting this button leaves the other one selected, but runs
  // nothing (a deselection from code only ever meets a pair that is already so).
  shown_ = value ? selectedWhen_ : !selectedWhen_;
  if (value && onClick_) onClick_();
}

// A stored level of 0 reads as position 0, and 9 reads as 4.
int TrackBar::position() const { return std::clamp(level_ - 1, kMin, kMax); }

void TrackBar::setPosition(int value) {
  value = std::clamp(value, kMin, kMax);
  // Compared after clamping, so asking for 7 at position 4 runs nothing.
  if (value == position()) return;
  level_ = static_cast<uint8_t>(value + 1);
  if (onChange_) onChange_();
}

void GlyphSetBox::setKind(GlyphSetKind kind) {
  if (kind == shown_) return;
  shown_ = kind;
  if (onChange_) onChange_();
}

void EditBox::setText(std::string text) {
  if (text == shown_) return;
  shown_ = std::move(text);
  if (onChange_) onChange_();
}

DialogControls::DialogControls(Settings& shown)
    : veltraScreenRadio(shown.slideShowMode, false),
      veltraShowRadio(shown.slideShowMode, true),
      solid(shown.solidMode, false, false),
      fitPictures(shown.extensions.fitPictures, false, false),
      muzon(shown.musicEnabled, false, true),
      dopIntensivityBar(shown.intensity),
      firstSymbColorShape(shown.headColor),
      fontColorShape(shown.fontColor),
      backColorShape(shown.backColor),
      dopSpeedBar(shown.speed),
      dopXtensivityBar(shown.lengthFactor),
      autoFontBox(shown.autoFontSize, true, true),
      glyphSetBox(shown.extensions.glyphs.kind),
      glyphsMirrored(shown.extensions.glyphs.mirrored, false, true),
      glyphsText(shown.extensions.glyphs.text, false, false) {
  // These writes bypass the setters and replace whatever `shown` held before.
  shown.slideShowMode = shown.solidMode = shown.musicEnabled = shown.autoFontSize = false;
  shown.extensions.fitPictures = false;
  // Assigned in place, so the glyph controls' references into it stay valid.
  shown.extensions.glyphs = {};
  shown.intensity = shown.lengthFactor = shown.speed = 1;
  shown.headColor = rgb(255, 255, 255);
  shown.fontColor = rgb(0, 128, 0);
  shown.backColor = rgb(0, 0, 0);
}

}  // namespace veltra
