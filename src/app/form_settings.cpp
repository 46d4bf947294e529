// The main window's operations on the settings file: where it is, the default file, loading
// it into the window's state, SAVE from the dialog and the rewrite at exit.
#include <cstdio>

#include "app/form.h"
#include "host/error.h"
#include "settings/extension_file.h"
#include "settings/settings_file.h"
#include "slideshow/slide_show.h"

namespace veltra {

std::string TForm1::settingsPath() const { return settingsPathFor(programDir, userConfigHome()); }

void TForm1::writeDefaultSettings() { writeSettingsFile(settingsPath(), defaultSettingsText()); }

namespace {

void noteListPassedOver(const char* list, size_t lines) {
  if (lines == 0) return;
  std::fprintf(stderr, "%s: %s: the %s list holds %zu entries; %zu more were not read\n",
               TForm1::kApplicationTitle, std::string(kSettingsFileName).c_str(), list, kMaxListEntries,
               lines);
}

// The second file's values; what could not be used is named on stderr and takes its default.
ExtensionSettings readExtensions(const std::string& settingsPath) {
  std::vector<std::string> notes;
  ExtensionSettings values = loadExtensionFile(extensionPathFor(settingsPath), notes);
  for (const std::string& note : notes)
    std::fprintf(stderr, "%s: %s\n", TForm1::kApplicationTitle, note.c_str());
  return values;
}

}  // namespace

void TForm1::loadSettings() {
  // A reload that fails must not let the exit rewrite lists it never finished reading.
  settingsLoaded = settingsFileRead = false;
  const std::string path = settingsPath();
  // First: whatever becomes of the first file, the second one's settings hold.
  run.settings.extensions = readExtensions(path);
  chooseFieldGlyphs();
  std::string bytes;
  try {
    bytes = readSettingsFile(path);
  } catch (const Error&) {
    // Nothing read: the program goes on with the defaults.
    useSettings(defaultSettingsText());
    throw;
  }
  SettingsReport report = useSettings(bytes);
  noteListPassedOver("music", report.musicPassedOver);
  noteListPassedOver("picture", report.picturesPassedOver);
  if (report.badNumberLine != 0)
    throw Error(std::string(kInvalidNumericInput) + "\n" + path + ", line " +
                std::to_string(report.badNumberLine));
  settingsPartRead = std::move(report.settingsPart);
  musicUnread = std::move(report.musicUnread);
  picturesUnread = std::move(report.picturesUnread);
  settingsFileRead = true;
}

// The glyph set the field draws with: the second file's choice, or the command line's for
// this run. A choice that cannot be drawn as it stands is said on stderr.
void TForm1::chooseFieldGlyphs() {
  GlyphChoice& chosen = run.settings.extensions.glyphs;
  if (glyphsForThisRun) chosen = glyphsForThisRun->over(chosen);
  std::string fallback;
  run.glyphs = glyphSetFor(chosen, &fallback);
  if (!fallback.empty()) std::fprintf(stderr, "%s: %s\n", kApplicationTitle, fallback.c_str());
}

SettingsReport TForm1::useSettings(std::string_view bytes) {
  // The reading starts from what is held (it only changes what the file says).
  const SettingsReport report = parseSettings(bytes, run.settings, regularFileExists);
  settingsLoaded = true;
  return report;
}

void TForm1::saveSettings() { dialogSide.saveSettings(dialog.savedSettings()); }

void TForm1::rewriteSettings() {
  // Lists not read whole in this run would be written short, and a damaged file would take
  // defaults the user never chose: such a file is left for SAVE in the dialog to mend.
  if (configMode || !settingsFileRead) return;
  const Settings& s = run.settings;
  // The show's place in the picture list; the rain leaves it at the first entry.
  const SlideShow* show = session.effect<SlideShow>();
  const RewriteLists lists{s.musicBox,    music.musicIndex,
                           s.musicEnabled, s.picturesBox,
                           show ? show->cursor().pictureIndex : uint16_t{0},
                           musicUnread,   picturesUnread};
  rewriteSettingsFile(settingsPath(), settingsPartRead, lists);
}

}  // namespace veltra
