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
  prepareSaverWindow();
  s.widestGlyph = 0;
  findWidestGlyph();
  veltraScreen();
}

void TForm1::takeTheLead() {
  if (!follower) return;
  follower = false;
  const FieldState& s = state;
  if (!s.configMode && !s.closing && s.musicEnabled && settingsLoaded) startMusic();
}

void TForm1::screenResized() {
  FieldState& s = state;
  if (s.configMode || s.closing) return;
  // Nothing of the old field may run on: every phase starts again from its set-up.
  for (Timer* timer : {&ScreenTimer, &ShowTimer, &digitTimer, &dopTimer, &changeTimer, &endTimer})
    timer->setEnabled(false);
  dopTimer.setInterval(1);
  s.messagePos = 0;
  s.firstBreakDone = s.secondBreakDone = false;
  s.scrollPhase = s.messagePhase = s.restartPending = false;

  const Size screen = host_.window.screenSize();
  windowSurface_.setSize(screen.width, screen.height);
  canvas().fillRect(Rect{0, 0, screen.width, screen.height}, s.windowColor);
  host_.window.invalidate();
  if (s.slideShowMode) {
    // The current picture again, laid out for the new size.
    s.backBuffer = std::make_unique<Bitmap>();
    veltraShow();
  } else {
    veltraScreen();
  }
}

}  // namespace veltra
