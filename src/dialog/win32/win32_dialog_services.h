#pragma once
#include <windows.h>

#include "dialog/dialog_services.h"

namespace veltra {

// The modal dialogs of the settings dialog on Windows: ChooseColor, ChooseFont,
// GetOpenFileName taking several files, and the about box.
class Win32DialogServices : public DialogServices {
 public:
  explicit Win32DialogServices(HWND owner) : owner_(owner) {}
  bool executeColorDialog(Color& color) override;
  bool executeFontDialog(Font& font) override;
  void executeOpenDialog(FileDialogKind kind, FileDialogState& dialog) override;
  void showAboutBox() override;

 private:
  HWND owner_;
  COLORREF custom_[16] = {};
};

}  // namespace veltra
