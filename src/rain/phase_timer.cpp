// The phase timer: a one-shot dispatcher that runs exactly one branch per tick, chosen by the
// phase flags in a fixed order, and leaves itself disabled.
#include "app/form.h"

namespace veltra {

void TForm1::dopTimerTimer() {
  FieldState& s = state;
  if (s.closing) {
    // The exit has begun: no set-up may start any more.
    dopTimer.setEnabled(false);
  } else if (s.scrollPhase) {
    // The hold is over: the scroll-out goes on.
    dopTimer.setInterval(1);
    changeTimer.setEnabled(true);
    dopTimer.setEnabled(false);
  } else if (s.messagePhase) {
    // A pause of the end-of-show message is over: a black window, and the typing goes on.
    dopTimer.setInterval(1);
    endTimer.setEnabled(true);
    dopTimer.setEnabled(false);
    canvas().fillRect(Rect{0, 0, windowSurface_.width(), windowSurface_.height()}, rgb(0, 0, 0));
    host_.window.invalidate();
  } else if (s.restartPending) {
    // After the message: the lists and settings afresh from the file, and the show again.
    dopTimer.setInterval(1);
    dopTimer.setEnabled(false);
    s.restartPending = false;
    s.picturesBox.clear();
    s.musicBox.clear();
    loadSettings();
    if (s.slideShowMode)
      veltraShow();
    else
      veltraScreen();
  } else if (s.configMode) {
    customization();
    dopTimer.setEnabled(false);
  } else if (s.slideShowMode) {
    slideShowSetup();
  } else {
    codeRainSetup();
  }
}

}  // namespace veltra
