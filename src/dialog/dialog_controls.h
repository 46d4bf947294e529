#pragma once
// The settings dialog's controls as plain state: what each shows (visible, enabled,
// ticked, position, items, fill) and which of the dialog's handlers a change runs. The
// views' widgets only mirror this state and report the user's actions back to it.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialog/dialog_services.h"
#include "host/bitmap.h"
#include "host/color.h"

namespace veltra {

// What a control runs when it changes; the dialog model sets it.
using ControlHandler = std::function<void()>;

// What every control has.
struct Control {
  bool visible = false;
  bool enabled = true;
};

// A check box. Changing its state from code runs its click handler, as a click does, but
// only when the state really changes.
class CheckBox : public Control {
 public:
  CheckBox(bool visible, bool enabled) : Control{visible, enabled} {}
  void onClick(ControlHandler handler) { onClick_ = std::move(handler); }
  bool checked() const { return checked_; }
  void setChecked(bool value);
  // The user's click.
  void click() { setChecked(!checked_); }

 private:
  ControlHandler onClick_;
  bool checked_ = false;
};

// A radio button of a pair sharing one parent. Selecting it deselects the other without
// running the other's handler, then runs its own; deselecting runs nothing.
class RadioButton : public Control {
 public:
  void onClick(ControlHandler handler) { onClick_ = std::move(handler); }
  void pairWith(RadioButton& other) { other_ = &other; }
  bool checked() const { return checked_; }
  void setChecked(bool value);
  // The user's click: selects the button (a click on the selected one changes nothing).
  void click() { setChecked(true); }

 private:
  ControlHandler onClick_;
  RadioButton* other_ = nullptr;
  bool checked_ = false;
};

// A track bar over 0..4. Setting a position clamps it into that range and runs the change
// handler (if any) when the position really changes.
class TrackBar : public Control {
 public:
  static constexpr int kMin = 0;
  static constexpr int kMax = 4;
  TrackBar() : Control{true, true} {}
  void onChange(ControlHandler handler) { onChange_ = std::move(handler); }
  int position() const { return position_; }
  void setPosition(int value);

 private:
  ControlHandler onChange_;
  int position_ = 0;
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

// A colour swatch.
struct Shape : Control {
  explicit Shape(Color design) : Control{true, true}, fill(design) {}
  Color fill;
};

// Every control of the settings dialog, by the names the handlers use, in their design
// state: everything but the preview hidden, the list controls disabled.
struct DialogControls {
  DialogControls();
  DialogControls(const DialogControls&) = delete;
  DialogControls& operator=(const DialogControls&) = delete;

  // The still preview, drawn by customization().
  Bitmap bkImage{400, 304};
  Control bkImageControl{true, true};

  RadioButton veltraScreenRadio;
  RadioButton veltraShowRadio;
  ListBox visPicturesBox;
  Control filesPanel{false, true};
  Control filesButton{true, false};
  Control fileDeleteButton{true, false};
  Control fileClearButton{true, false};
  CheckBox solid{false, false};
  Control Bevel1{false, true};
  CheckBox muzon{false, true};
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
  Shape firstSymbColorShape{rgb(255, 255, 255)};
  Shape fontColorShape{rgb(0, 128, 0)};
  Shape backColorShape{rgb(0, 0, 0)};
  Control speedBox{false, true};
  TrackBar dopSpeedBar;
  Control xtensivityBox{false, true};
  TrackBar dopXtensivityBar;
  Control fontPanel{false, true};
  Control fontButton{true, true};
  CheckBox autoFontBox{true, true};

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
