#pragma once
// The settings dialog on the virtual clock, its modal dialogs answered by the test.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/form.h"
#include "dialog/dialog_services.h"
#include "test_support.h"

namespace veltra::test {

// Answers the modal dialogs from queues; an empty queue or an empty answer cancels.
// Records what each dialog was opened with.
class FakeDialogServices : public DialogServices {
 public:
  std::deque<std::optional<Color>> colorAnswers;
  std::deque<std::optional<Font>> fontAnswers;
  std::deque<std::vector<std::string>> fileAnswers;
  std::vector<Color> colorsOpenedWith;
  std::vector<Font> fontsOpenedWith;
  std::vector<FileDialogKind> fileDialogsOpened;
  std::vector<std::string> fileDialogFolders;
  int aboutBoxes = 0;

  bool executeColorDialog(Color& color) override {
    colorsOpenedWith.push_back(color);
    const std::optional<Color> answer = next(colorAnswers);
    if (answer) color = *answer;
    return answer.has_value();
  }
  bool executeFontDialog(Font& font) override {
    fontsOpenedWith.push_back(font);
    const std::optional<Font> answer = next(fontAnswers);
    if (answer) font = *answer;
    return answer.has_value();
  }
  void executeOpenDialog(FileDialogKind kind, FileDialogState& dialog) override {
    fileDialogsOpened.push_back(kind);
    fileDialogFolders.push_back(dialog.folder);
    if (fileAnswers.empty()) return;
    std::vector<std::string> files = std::move(fileAnswers.front());
    fileAnswers.pop_front();
    if (files.empty()) return;  // cancelled: FileName and Files stay as they were
    dialog.files = files;
    dialog.fileName = files.front();
  }
  void showAboutBox() override { ++aboutBoxes; }

 private:
  template <typename T>
  static std::optional<T> next(std::deque<std::optional<T>>& queue) {
    if (queue.empty()) return std::nullopt;
    std::optional<T> answer = queue.front();
    queue.pop_front();
    return answer;
  }
};

// The default settings file, line by line.
inline std::vector<std::string> defaultSettingsLines() {
  return {"0 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1", "endMusic", "endPictures"};
}

// A form in dialog mode with the test's answers to its modal dialogs.
struct DialogFixture : FormFixture {
  FakeDialogServices services;
  DialogModel& d;
  // The settings the dialog edits, which its controls show.
  Settings& s;

  DialogFixture() : d(form->dialog), s(form->dialog.settings()) { form->dialog.services = &services; }

  // An existing file in the fixture's folder; returns its full path.
  std::string file(const std::string& name) const { return dir.write(name, "x").string(); }

  // Starts the dialog from a settings file with these lines.
  void open(const std::vector<std::string>& lines) {
    writeSettings(lines);
    start(false);
  }
  // The dialog as the default settings leave it, with these paths in the two lists.
  void openDefault(const std::vector<std::string>& music = {},
                   const std::vector<std::string>& pictures = {}) {
    std::vector<std::string> lines = defaultSettingsLines();
    lines.resize(7);
    lines.insert(lines.end(), music.begin(), music.end());
    lines.emplace_back("endMusic");
    lines.insert(lines.end(), pictures.begin(), pictures.end());
    lines.emplace_back("endPictures");
    open(lines);
  }
  std::string settingsText() const { return dir.read("VeltraTarnith.dat"); }
};

}  // namespace veltra::test
