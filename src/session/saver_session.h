#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "effect/effect.h"
#include "effect/effect_stage.h"
#include "host/bitmap.h"
#include "host/timer.h"
#include "host/window_services.h"
#include "rain/random.h"
#include "session/effect_list.h"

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

// One saver window's run: the window's surface, the phase timer and the frames' timer, one
// phase value, and the effects behind their contract (effect/effect.h), made from the list
// when the settings first choose them. The effects draw and say when they want their next
// frame or are done; the session alone switches timers, so the order of the phases lives in
// this one place.
class SaverSession {
 public:
  // Where the run stands. The dialog's window draws its preview on the phase timer; a saver
  // lays out its effect (set-up), runs its frames, and once the exit has begun nothing more
  // starts.
  enum class Phase { Dialog, SetUp, Running, Closing };

  // The surface starts at `initial` (the dialog's client size) until a saver window opens;
  // kept in the window's own store, it starts empty (only a saver window uses it there).
  SaverSession(WindowServices& window, TimerDriver& timers, const RunSettings& run, Random& random,
               SessionOwner& owner, Size initial, const EffectList& effects = saverEffects());
  SaverSession(const SaverSession&) = delete;
  SaverSession& operator=(const SaverSession&) = delete;
  ~SaverSession();

  // Runs a handler the way the host runs every handler: an error ends the handler, is
  // shown in the error box, and the program runs on in the state reached.
  void guarded(const std::function<void()>& handler);

  // The borderless full-screen window in the background colour, the cursor hidden.
  void openSaverWindow();
  // The effect the settings choose starts: the phase timer runs its set-up on its next tick.
  void startChosenEffect();
  // The window has a new size: every timer stops and the current effect starts over at
  // that size.
  void screenResized();
  // Paints the "SYSTEM FAILED" box straight onto the window; the caller closes the window
  // then, and the close holds the box on the screen for closeHoldMs().
  void showExitBox();
  // How long a close now keeps the window's last picture on the screen: the exit box's
  // second, or nothing.
  int closeHoldMs() const { return phase_ == Phase::Closing ? kExitBoxHoldMs : 0; }
  static constexpr int kExitBoxHoldMs = 1000;
  // The run is over: both timers stop, nothing more is drawn.
  void stop() {
    dopTimer.setEnabled(false);
    frameTimer.setEnabled(false);
  }

  // --- Timer handlers.
  void dopTimerTimer();
  void frameTimerTimer();

  Phase phase() const { return phase_; }
  bool closing() const { return phase_ == Phase::Closing; }
  // The effect of type E once the settings have chosen it in this run, else null.
  template <class E>
  E* effect() const {
    for (const auto& e : made_)
      if (auto* found = dynamic_cast<E*>(e.get())) return found;
    return nullptr;
  }
  // Makes every effect of the list not made yet (where one keeps a place that outlasts its
  // runs, such as the slide show's in its list, that place can then be set before it runs).
  void makeEffects() {
    for (size_t i = 0; i < effects_.size(); ++i)
      if (!made_[i]) made_[i] = effects_[i].make(EffectStage{run_, windowSurface_, random_, window_});
  }
  // The effect that runs now (or last ran), null before any.
  Effect* current() const { return current_; }

  // The window's own canvas: what is on the screen, client-area sized.
  Bitmap& windowSurface() { return windowSurface_; }
  Canvas& canvas() { return windowSurface_.canvas(); }

 private:
  // The next frame of the current effect is due after `next`.
  void schedule(NextFrame next);
  Effect& chosenEffect();

  WindowServices& window_;
  const RunSettings& run_;
  Random& random_;
  SessionOwner& owner_;
  const EffectList& effects_;
  Bitmap windowSurface_;
  std::vector<std::unique_ptr<Effect>> made_;  // one per entry of the list, made when first chosen
  Effect* current_ = nullptr;
  Phase phase_ = Phase::Dialog;

 public:
  // The phase timer: a one-shot that runs the branch of the phase it finds.
  Timer dopTimer;
  // The current effect's frames, each at the time the one before asked for.
  Timer frameTimer;
};

}  // namespace veltra
