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
  FieldState& s = state;
  const FieldState& p = primary.state;
  follower = true;
  // The primary's settings as it runs with them, but the slide show and the music (and so
  // their lists) belong to the main screen.
  static_cast<StoredSettings&>(s) = p;
  s.slideShowMode = false;
  s.musicEnabled = false;
  s.musicBox.clear();
  s.picturesBox.clear();
  s.fieldFont = p.fieldFont;

  const auto now = static_cast<uint64_t>(host_.timers.nowMs());
  s.random.seed = static_cast<uint32_t>(now ^ (now >> 32)) + screenNumber * kSeedSpread;
  session.openSaverWindow();
  s.widestGlyph = 0;
  findWidestGlyph();
  veltraScreen();
}

void TForm1::takeTheLead() {
  if (!follower) return;
  follower = false;
  const FieldState& s = state;
  if (!s.configMode && !session.closing && s.musicEnabled && settingsLoaded) startMusic();
}

void TForm1::screenResized() { session.screenResized(); }

}  // namespace veltra
