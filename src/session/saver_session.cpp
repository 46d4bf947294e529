#include "session/saver_session.h"

#include "host/error.h"

namespace veltra {

SaverSession::SaverSession(WindowServices& window, TimerDriver& timers, FieldState& state,
                           SessionOwner& owner, Size initial)
    : window_(window),
      s_(state),
      owner_(owner),
      rain({state, windowSurface_, window}),
      show({state, windowSurface_, window}),
      message(windowSurface_, window),
      ScreenTimer(timers, 50, [this] { guarded([this] { ScreenTimerTimer(); }); }),
      ShowTimer(timers, 50, [this] { guarded([this] { ShowTimerTimer(); }); }),
      digitTimer(timers, 100, [this] { guarded([this] { digitTimerTimer(); }); }),
      dopTimer(timers, 1, [this] { guarded([this] { dopTimerTimer(); }); }),
      changeTimer(timers, 1, [this] { guarded([this] { changeTimerTimer(); }); }),
      endTimer(timers, 100, [this] { guarded([this] { endTimerTimer(); }); }) {
  // The dialog's size there would be made, cleared and dropped unseen.
  if (PixelStore* store = window.surfaceStore())
    windowSurface_.setPixelStore(store);
  else
    windowSurface_.setSize(initial.width, initial.height);
}

void SaverSession::guarded(const std::function<void()>& handler) {
  runGuarded(handler, [this](const char* text) { window_.errorBox(text); });
}

void SaverSession::openSaverWindow() {
  window_.hideCursor();
  s_.configMode = false;
  closing = false;
  window_.makeSaverWindow(s_.backColor);
  const Size screen = window_.screenSize();
  windowSurface_.setSize(screen.width, screen.height);
  s_.windowColor = s_.backColor;
  canvas().brushColor = s_.windowColor;
  canvas().fillRect(0, 0, screen.width, screen.height);
}

void SaverSession::resetPhases() {
  message.reset();
  scrollPhase = messagePhase = restartPending = false;
}

void SaverSession::veltraScreen() {
  rain.start();
  dopTimer.setEnabled(true);
}

void SaverSession::veltraShow() {
  show.start();
  dopTimer.setEnabled(true);
}

void SaverSession::screenResized() {
  if (s_.configMode || closing) return;
  // Nothing of the old field may run on: every phase starts again from its set-up.
  for (Timer* timer : {&ScreenTimer, &ShowTimer, &digitTimer, &dopTimer, &changeTimer, &endTimer})
    timer->setEnabled(false);
  dopTimer.setInterval(1);
  resetPhases();

  const Size screen = window_.screenSize();
  windowSurface_.setSize(screen.width, screen.height);
  canvas().fillRect(Rect{0, 0, screen.width, screen.height}, s_.windowColor);
  window_.invalidate();
  startChosenEffect();
}

void SaverSession::startChosenEffect() {
  if (s_.slideShowMode) {
    show.dropBuffer();
    veltraShow();
  } else {
    veltraScreen();
  }
}

// The phase timer: a one-shot dispatcher that runs exactly one branch per tick, chosen by the
// phase flags in a fixed order, and leaves itself disabled.
void SaverSession::dopTimerTimer() {
  if (closing) {
    // The exit has begun: no set-up may start any more.
    dopTimer.setEnabled(false);
  } else if (scrollPhase) {
    // The hold is over: the scroll-out goes on.
    dopTimer.setInterval(1);
    changeTimer.setEnabled(true);
    dopTimer.setEnabled(false);
  } else if (messagePhase) {
    // A pause of the end-of-show message is over: a black window, and the typing goes on.
    dopTimer.setInterval(1);
    endTimer.setEnabled(true);
    dopTimer.setEnabled(false);
    canvas().fillRect(Rect{0, 0, windowSurface_.width(), windowSurface_.height()}, rgb(0, 0, 0));
    window_.invalidate();
  } else if (restartPending) {
    // After the message: the lists and settings afresh from the file, and the show again.
    dopTimer.setInterval(1);
    dopTimer.setEnabled(false);
    restartPending = false;
    owner_.reloadSettings();
    if (s_.slideShowMode)
      veltraShow();
    else
      veltraScreen();
  } else if (s_.configMode) {
    owner_.customization();
    dopTimer.setEnabled(false);
  } else if (s_.slideShowMode) {
    // A picture still loading: this timer looks again on its next tick.
    if (!show.setup()) return;
    dopTimer.setEnabled(false);
    ShowTimer.setEnabled(true);
  } else {
    rain.setup();
    dopTimer.setEnabled(false);
    ScreenTimer.setEnabled(true);
  }
}

void SaverSession::ShowTimerTimer() {
  if (!show.revealFrame()) return;
  ShowTimer.setEnabled(false);
  digitTimer.setEnabled(true);
}

void SaverSession::digitTimerTimer() {
  const SlideShow::MosaicStep step = show.mosaicFrame();
  if (step == SlideShow::MosaicStep::Running) return;
  digitTimer.setEnabled(false);
  if (step == SlideShow::MosaicStep::LastPicture)
    endTimer.setEnabled(true);
  else
    changeTimer.setEnabled(true);
}

void SaverSession::changeTimerTimer() {
  if (!scrollPhase) {
    // Hold: the phase timer comes back after 5 s and starts the scroll.
    scrollPhase = true;
    show.holdScroll();
    dopTimer.setInterval(5000);
    dopTimer.setEnabled(true);
    changeTimer.setEnabled(false);
    return;
  }
  if (!show.scrollFrame()) return;
  scrollPhase = false;
  changeTimer.setEnabled(false);
  veltraShow();
}

void SaverSession::endTimerTimer() {
  // The last picture stays 5 s before the screen turns black.
  if (message.atStart() && !messagePhase) {
    messagePhase = true;
    dopTimer.setInterval(5000);
    dopTimer.setEnabled(true);
    endTimer.setEnabled(false);
    return;
  }
  const EndMessage::Step step = message.type();
  if (step == EndMessage::Step::Typed) return;
  if (step == EndMessage::Step::Closed) {
    messagePhase = false;
    restartPending = true;
  }
  // Every pause, and the hold of the closing line, is the phase timer's.
  dopTimer.setInterval(4000);
  dopTimer.setEnabled(true);
  endTimer.setEnabled(false);
}

}  // namespace veltra
