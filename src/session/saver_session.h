#pragma once
#include <functional>

#include "host/bitmap.h"
#include "host/timer.h"
#include "host/window_services.h"
#include "rain/code_rain.h"
#include "rain/field_state.h"
#include "slideshow/end_message.h"
#include "slideshow/slide_show.h"

namespace veltra {

// What the session asks of the window that runs it: the live preview of the dialog, and the
// settings file read afresh.
class SessionOwner {
 public:
  virtual void customization() = 0;
  // The lists and settings afresh from the file, before the show starts over.
  virtual void reloadSettings() = 0;

 protected:
  ~SessionOwner() = default;
};

// One saver window's run: the window's surface, the timers and the phase flags that decide
// which effect runs, and the effects themselves (the code rain, the slide show, the end
// message, the exit box). The effects draw and say when they are done; the session alone
// switches timers, so the order of the phases lives in this one place.
class SaverSession {
 public:
  // The surface starts at `initial` (the dialog's client size) until a saver window opens;
  // kept in the window's own store, it starts empty (only a saver window uses it there).
  SaverSession(WindowServices& window, TimerDriver& timers, FieldState& state, SessionOwner& owner,
               Size initial);
  SaverSession(const SaverSession&) = delete;
  SaverSession& operator=(const SaverSession&) = delete;

  // Runs a handler the way the host runs every handler: an error ends the handler, is
  // shown in the error box, and the program runs on in the state reached.
  void guarded(const std::function<void()>& handler);

  // The borderless full-screen window in the background colour, the cursor hidden.
  void openSaverWindow();
  // No phase of an earlier run is pending.
  void resetPhases();

  // --- Effects started: the phase timer runs their set-up on its next tick.
  void veltraScreen();
  void veltraShow();
  // The effect the settings choose, from an empty field: the show with a fresh buffer (its
  // current picture laid out again), or the rain.
  void startChosenEffect();
  // The window has a new size: every timer stops and the current effect starts over at
  // that size.
  void screenResized();
  // Paints the "SYSTEM FAILED" box straight onto the window and holds it a second; the
  // caller closes the window then.
  void showExitBox();

  // --- Timer handlers.
  void dopTimerTimer();
  void ScreenTimerTimer() { rain.frame(); }
  void ShowTimerTimer();
  void digitTimerTimer();
  void changeTimerTimer();
  void endTimerTimer();

  // The window's own canvas: what is on the screen, client-area sized.
  Bitmap& windowSurface() { return windowSurface_; }
  Canvas& canvas() { return windowSurface_.canvas(); }

  // --- Phase flags.
  bool closing = false;
  bool scrollPhase = false;
  bool messagePhase = false;
  bool restartPending = false;

 private:
  WindowServices& window_;
  FieldState& s_;
  SessionOwner& owner_;
  Bitmap windowSurface_;

 public:
  CodeRain rain;
  SlideShow show;
  EndMessage message;

  Timer ScreenTimer;
  Timer ShowTimer;
  Timer digitTimer;
  Timer dopTimer;
  Timer changeTimer;
  Timer endTimer;
};

}  // namespace veltra
