#pragma once
// The settings dialog's controls: what each shows and which of the dialog's handlers a
// change runs. A control that shows a setting (ticked, selected, position, fill) holds no
// value of its own: it reads and writes the field of the Settings it was made for. The
// views' widgets only mirror the controls and report the user's actions back to them.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialog/dialog_services.h"
#include "host/bitmap.h"
#include "host/color.h"
#include "settings/settings.h"

namespace veltra {

// What a control runs when it changes; the dialog model sets it.
using ControlHandler = std::function<void()>;

// What every control has.
struct Control {
  bool visible = false;
  bool enabled = true;
};

// A check box showing a flag. Changing its state from code runs its click handler, as a
// click does, but only when the state really changes.
class CheckBox : public Control {
 public:
  CheckBox(bool& shown, bool visible, bool enabled) : Control{visible, enabled}, shown_(shown) {}
  void onClick(ControlHandler handler) { onClick_ = std::move(handler); }
  bool checked() const { return shown_; }
  void setChecked(bool value);
  // The user's click.
  void click() { setChecked(!shown_); }

 private:
  ControlHandler onClick_;
  bool& shown_;
};

// One of a pair of radio buttons sharing one parent, both showing one flag: this button is
// the one selected while the flag equals `selectedWhen`. Selecting it deselects the other
// without running the other's handler, then runs its own; deselecting runs nothing.
class RadioButton : public Control {
 public:
  RadioButton(bool& shown, bool selectedWhen) : shown_(shown), selectedWhen_(selectedWhen) {}
  void onClick(ControlHandler handler) { onClick_ = std::move(handler); }
  bool checked() const { return shown_ == selectedWhen_; }
  void setChecked(bool value);
  // The user's click: selects the button (a click on the selected one changes nothing).
  void click() { setChecked(true); }

 private:
  ControlHandler onClick_;
  bool& shown_;
  bool selectedWhen_;
};

// A track bar over 0..4 showing a level 1..5: position p stands for level p + 1. Setting a
// position clamps it into that range and runs the change handler (if any) when the position
// really changes.
class TrackBar : public Control {
 public:
  static constexpr int kMin = 0;
  static constexpr int kMax = 4;
  explicit TrackBar(uint8_t& level) : Control{true, true}, level_(level) {}
  void onChange(ControlHandler handler) { onChange_ = std::move(handler); }
  int position() const;
  void setPosition(int value);

 private:
  ControlHandler onChange_;
  uint8_t& level_;
};

// A visible list: the file names shown, and the selected entry (-1: none). Hidden and
// disabled by design.
struct ListBox : Control {
  ListBox() : Control{false, false} {}
  std::vector<std::string> items;
  int itemIndex = -1;
  // Counts every change of the items, so a view can tell when to rebuild its rows.
  uint64_t revision = 0;
  void changed() {
    ++revision;
    itemIndex = -1;
  }
};

// A drop-down list of the glyph sets, showing the chosen one. Choosing another, from code
// or by the user, runs the change handler; choosing the one shown runs nothing. Its hint
// says when the set cannot be drawn as it stands.
class GlyphSetBox : public Control {
 public:
  static constexpr const char* kHint = "glyph set of the rain";
  explicit GlyphSetBox(GlyphSetKind& shown) : Control{false, true}, shown_(shown) {}
  void onChange(ControlHandler handler) { onChange_ = std::move(handler); }
  GlyphSetKind kind() const { return shown_; }
  void setKind(GlyphSetKind kind);
  std::string hint = kHint;

 private:
  ControlHandler onChange_;
  GlyphSetKind& shown_;
};

// A one-line text field showing a text setting; a change of the text runs the change handler.
class EditBox : public Control {
 public:
  EditBox(std::string& shown, bool visible, bool enabled) : Control{visible, enabled}, shown_(shown) {}
  void onChange(ControlHandler handler) { onChange_ = std::move(handler); }
  const std::string& text() const { return shown_; }
  void setText(std::string text);

 private:
  ControlHandler onChange_;
  std::string& shown_;
};

// A colour swatch: its fill is the colour setting it shows.
struct Shape : Control {
  explicit Shape(Color& shown) : Control{true, true}, fill(shown) {}
  Color& fill;
};

// Every control of the settings dialog, by the names the handlers use, showing `shown`.
// They start in their design state: everything but the preview hidden, the list controls
// disabled, and `shown` set to what the controls show at design (code emulation, nothing
// ticked, the bars at their first stop, white, green and black swatches).
struct DialogControls {
  explicit DialogControls(Settings& shown);
  DialogControls(const DialogControls&) = delete;
  DialogControls& operator=(const DialogControls&) = delete;

  // The still preview, drawn by customization().
  Bitmap bkImage{400, 304};
  Control bkImageControl{true, true};

  RadioButton veltraScreenRadio;  // selected while the slide show is off
  RadioButton veltraShowRadio;
  ListBox visPicturesBox;
  Control filesPanel{false, true};
  Control filesButton{true, false};
  Control fileDeleteButton{true, false};
  Control fileClearButton{true, false};
  CheckBox solid;
  // Pictures larger than the screen: ticked, scaled down to fit it; else at their own size.
  // Beside the slide-show button, in space the classic layout left free.
  CheckBox fitPictures;
  Control Bevel1{false, true};
  CheckBox muzon;
  ListBox visMusicBox;
  Control muzonPanel{false, true};
  Control muzonFileButton{true, false};
  Control muzonDeleteButton{true, false};
  Control muzonClearButton{true, false};
  Control applyButton{false, true};
  Control defaultButton{false, true};
  Control aboutImage1{false, true};
  Control aboutImage2{false, true};
  Control intensivityBox{false, true};
  TrackBar dopIntensivityBar;
  Control colorsBox{false, true};
  Shape firstSymbColorShape;
  Shape fontColorShape;
  Shape backColorShape;
  Control speedBox{false, true};
  TrackBar dopSpeedBar;
  Control xtensivityBox{false, true};
  TrackBar dopXtensivityBar;
  Control fontPanel{false, true};
  Control fontButton{true, true};
  CheckBox autoFontBox;
  // The glyph set, its mirroring and the custom set's text (the second settings file), in
  // space the classic layout left free: beside code emulation, beside solid, beside music.
  GlyphSetBox glyphSetBox;
  CheckBox glyphsMirrored;
  EditBox glyphsText;  // enabled while the custom set is chosen

  // The two file-open dialogs' own state: FileName and Files as the last run left them.
  FileDialogState OpenPictureDialog1;
  FileDialogState OpenDialog1;

  // The modal dialogs (colour, font, files, about). Without a host every one is cancelled.
  DialogServices* services = &nullServices;
  // Called whenever the preview was redrawn, so a view can show it.
  std::function<void()> previewChanged;

 private:
  NullDialogServices nullServices;
};

}  // namespace veltra
