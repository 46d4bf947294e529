#pragma once
// The modal dialogs the settings dialog opens. The program answers them with the Qt
// dialogs; tests answer them with prepared replies.
#include <string>
#include <vector>

#include "host/color.h"
#include "host/font.h"

namespace veltra {

// A file-open dialog's state: the first file chosen and every file chosen, as the last run
// that the user confirmed left them. A cancelled run leaves both as they were.
struct FileDialogState {
  std::string fileName;
  std::vector<std::string> files;
  // Where the next run opens: the folder of the list's last entry; empty when the list has
  // none (the user's Pictures or Music folder then, where the platform has one).
  std::string folder;
};

enum class FileDialogKind { Pictures, Music };

class DialogServices {
 public:
  virtual ~DialogServices() = default;
  // The colour dialog, opened with `color`; on confirmation `color` holds the choice.
  virtual bool executeColorDialog(Color& color) = 0;
  // The font dialog (face, style, size), opened with `font`; on confirmation `font` holds
  // the choice.
  virtual bool executeFontDialog(Font& font) = 0;
  // A file-open dialog taking several files at once.
  virtual void executeOpenDialog(FileDialogKind kind, FileDialogState& dialog) = 0;
  // The about box, modal; returns when it is closed.
  virtual void showAboutBox() = 0;
};

// What runs when no one answers: every dialog is cancelled.
class NullDialogServices : public DialogServices {
 public:
  bool executeColorDialog(Color&) override { return false; }
  bool executeFontDialog(Font&) override { return false; }
  void executeOpenDialog(FileDialogKind, FileDialogState&) override {}
  void showAboutBox() override {}
};

}  // namespace veltra
