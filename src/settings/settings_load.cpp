// The main window's operations on the settings file: load, the default file, the resume
// rewrite. The file system underneath is settings_file.cpp's (or a platform's own).
#include <cstdio>
#include <string>

#include "app/form.h"
#include "host/error.h"
#include "settings/settings_file.h"

namespace veltra {

std::string TForm1::settingsPath() const { return settingsPathFor(state.programDir, userConfigHome()); }

void TForm1::writeDefaultSettings() { writeSettingsFile(settingsPath(), defaultSettingsText()); }

namespace {

void noteListPassedOver(const char* list, size_t lines) {
  if (lines == 0) return;
  std::fprintf(stderr, "%s: %s: the %s list holds %zu entries; %zu more were not read\n",
               TForm1::kApplicationTitle, std::string(kSettingsFileName).c_str(), list, kMaxListEntries,
               lines);
}

}  // namespace

void TForm1::loadSettings() {
  // A reload that fails must not let the exit rewrite lists it never finished reading.
  settingsLoaded = settingsFileRead = false;
  const std::string path = settingsPath();
  std::string bytes;
  try {
    bytes = readSettingsFile(path);
  } catch (const Error&) {
    // Nothing read: the program goes on with the defaults.
    useSettings(defaultSettingsText());
    throw;
  }
  const SettingsReport report = useSettings(bytes);
  noteListPassedOver("music", report.musicPassedOver);
  noteListPassedOver("picture", report.picturesPassedOver);
  if (report.badNumberLine != 0)
    throw Error(std::string(kInvalidNumericInput) + "\n" + path + ", line " +
                std::to_string(report.badNumberLine));
  settingsFileRead = true;
}

SettingsReport TForm1::useSettings(std::string_view bytes) {
  FieldState& s = state;
  Font& canvasFont = canvas().font;
  SettingsValues v;
  v.slideShowMode = s.slideShowMode;
  v.solidMode = s.solidMode;
  v.musicEnabled = s.musicEnabled;
  v.autoFontSize = s.autoFontSize;
  v.canvasFont = canvasFont;
  v.fontDialogHeight = s.fontDialogFont.height;
  v.headColor = s.headColor;
  v.fontColor = s.fontColor;
  v.backColor = s.backColor;
  v.intensity = s.intensity;
  v.lengthFactor = s.lengthFactor;
  v.speed = s.speed;
  v.musicBox = std::move(s.musicBox);
  v.picturesBox = std::move(s.picturesBox);
  v.musicCount = s.musicCount;
  v.pictureCount = s.pictureCount;

  const SettingsReport report = parseSettings(bytes, v, regularFileExists);

  s.slideShowMode = v.slideShowMode;
  s.solidMode = v.solidMode;
  s.musicEnabled = v.musicEnabled;
  s.autoFontSize = v.autoFontSize;
  canvasFont.name = std::move(v.canvasFont.name);
  canvasFont.height = v.canvasFont.height;
  canvasFont.style = v.canvasFont.style;
  s.fontDialogFont.height = v.fontDialogHeight;
  s.headColor = v.headColor;
  s.fontColor = v.fontColor;
  s.backColor = v.backColor;
  s.intensity = v.intensity;
  s.lengthFactor = v.lengthFactor;
  s.speed = v.speed;
  s.musicBox = std::move(v.musicBox);
  s.picturesBox = std::move(v.picturesBox);
  s.musicCount = v.musicCount;
  s.pictureCount = v.pictureCount;
  settingsLoaded = true;
  return report;
}

void TForm1::saveSettings() { writeSettingsFile(settingsPath(), formatSettings(dialogSnapshot())); }

void TForm1::rewriteSettings() {
  // Lists not read whole in this run would be written short, and a damaged file would take
  // defaults the user never chose: such a file is left for SAVE in the dialog to mend.
  if (state.configMode || !settingsFileRead) return;
  const std::string path = settingsPath();
  const std::string onDisk = readSettingsFile(path);
  const RewriteLists lists{state.musicBox, state.musicIndex, state.musicEnabled, state.picturesBox,
                           state.pictureIndex};
  // Damaged on disk since it was read (by another program): left as it is, too.
  if (const std::optional<std::string> text = rewriteSettingsText(onDisk, lists))
    writeSettingsFile(path, *text);
}

}  // namespace veltra
