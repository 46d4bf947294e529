// The saver beyond its main window: the forms of the other screens, and saver windows that
// change size (a screen-saver daemon's preview can be resized at any time).
#include "app/form.h"

namespace veltra {

namespace {
// Spreads the seeds of forms started in the same millisecond far apart in the generator's
// sequence (the golden ratio in 32 bits).
constexpr uint32_t kSeedSpread = 0x9E3779B9u;
}  // namespace

void TForm1::startOnOtherScreen(TForm1& primary, uint32_t screenNumber) {
  Settings& s = run.settings;
  follower = true;
  // The primary's settings as it runs with them, but the slide show and the music (and so
  // their lists) belong to the main screen.
  s = primary.run.settings;
  s.slideShowMode = false;
  s.musicEnabled = false;
  s.musicBox.clear();
  s.picturesBox.clear();
  run.glyphs = primary.run.glyphs;

  const auto now = static_cast<uint64_t>(host_.timers.nowMs());
  random.seed = static_cast<uint32_t>(now ^ (now >> 32)) + screenNumber * kSeedSpread;
  configMode = false;
  run.windowColor = s.backColor;
  session.openSaverWindow();
  run.widestGlyph = 0;
  findWidestGlyph();
  session.startChosenEffect();
}

void TForm1::takeTheLead() {
  if (!follower) return;
  follower = false;
  if (!configMode && !session.closing() && run.settings.musicEnabled && settingsLoaded) startMusic();
}

void TForm1::screenResized() { session.screenResized(); }

}  // namespace veltra
