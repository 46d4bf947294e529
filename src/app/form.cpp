#include "app/form.h"

#include "settings/settings_file.h"

namespace veltra {

namespace {
constexpr const char* kNotFoundText =
    "Settings file 'VeltraTarnith.dat' not found! Settings accept to default.";
}

TForm1::TForm1(Host host, std::string programDir)
    : host_(host),
      session(host.window, host.timers, run, random, *this, {kDialogClientWidth, kDialogClientHeight}) {
  this->programDir = std::move(programDir);
  run.windowColor = kBtnFace;
  // The form's design-time font, which the window canvas starts with.
  run.settings.font = canvas().font = Font{"MS Sans Serif", -11, kRegular, 0};
}

TForm1::~TForm1() = default;

void TForm1::guarded(const std::function<void()>& handler) { session.guarded(handler); }

// The settings at start-up, in either mode. A file that cannot be read whole is named in the
// error box, and start-up goes on with what was read and the defaults for the rest: the
// dialog opens with its controls to mend the file, and the saver runs.
void TForm1::startSettings() {
  removeStaleTemporaries(settingsPath());
  guarded([this] {
    settingsFileCheck();
    loadSettings();
  });
  // The default file could not even be written.
  if (!settingsLoaded) useSettings(defaultSettingsText());
}

void TForm1::settingsFileCheck() {
  if (settingsFileMissing(settingsPath())) {
    host_.window.informationBox(kNotFoundText);
    writeDefaultSettings();
  }
}

void TForm1::reloadSettings() {
  run.settings.picturesBox.clear();
  run.settings.musicBox.clear();
  loadSettings();
}

void TForm1::FormCreate(bool saverMode) {
  if (saverMode) {
    configMode = false;
    startSettings();
    random.seed = static_cast<uint32_t>(host_.timers.nowMs() ^ (host_.timers.nowMs() >> 32));
    run.windowColor = run.settings.backColor;
    session.openSaverWindow();
    run.widestGlyph = 0;
    findWidestGlyph();
    if (run.settings.musicEnabled && !follower) startMusic();
    session.startChosenEffect();
    return;
  }

  startSettings();
  configMode = true;
  run.windowColor = kBtnFace;
  if (host_.dialog) host_.dialog->makeDialogWindow();
  fillDialogControls();
  session.dopTimer.setEnabled(true);
}

// The widest glyph cell of the field font and glyph set; ties keep the earlier code, so a
// fixed-pitch font leaves code 0.
void TForm1::findWidestGlyph() {
  Bitmap probe(1, 1);
  Canvas& c = probe.canvas();
  c.font = run.settings.font;
  c.setGlyphSet(run.glyphs);
  for (int code = 1; code <= 255; ++code)
    if (c.glyphWidth(static_cast<uint8_t>(code)) > c.glyphWidth(run.widestGlyph))
      run.widestGlyph = static_cast<uint8_t>(code);
}

void TForm1::FormShow() {
  if (configMode) return;
  inputWatch.startCursor = host_.window.cursorPos();
  // The host installs the message hook (deactivateScrSaver) once the window is shown.
}

void TForm1::FormClose() {
  if (!configMode && !follower) rewriteSettings();
}

void TForm1::Close() {
  // A rewrite that fails is shown in the error box, and the window closes all the same:
  // the user asked the saver to end. (The box's own loop does not pass the input watch.)
  guarded([this] { FormClose(); });
  host_.window.closeWindow(session.closeHoldMs());
}

}  // namespace veltra
