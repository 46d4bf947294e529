#include "session/saver_session.h"

#include "host/error.h"

namespace veltra {

SaverSession::SaverSession(WindowServices& window, TimerDriver& timers, const RunSettings& run,
                           Random& random, SessionOwner& owner, Size initial, const EffectList& effects)
    : window_(window),
      run_(run),
      random_(random),
      owner_(owner),
      effects_(effects),
      made_(effects.size()),
      dopTimer(timers, 1, [this] { guarded([this] { dopTimerTimer(); }); }),
      frameTimer(timers, 50, [this] { guarded([this] { frameTimerTimer(); }); }) {
  // The dialog's size there would be made, cleared and dropped unseen.
  if (PixelStore* store = window.surfaceStore())
    windowSurface_.setPixelStore(store);
  else
    windowSurface_.setSize(initial.width, initial.height);
}

SaverSession::~SaverSession() = default;

void SaverSession::guarded(const std::function<void()>& handler) {
  runGuarded(handler, [this](const char* text) { window_.errorBox(text); });
}

void SaverSession::openSaverWindow() {
  window_.hideCursor();
  phase_ = Phase::SetUp;
  window_.makeSaverWindow(run_.settings.backColor);
  const Size screen = window_.screenSize();
  windowSurface_.setSize(screen.width, screen.height);
  canvas().brushColor = run_.windowColor;
  canvas().fillRect(0, 0, screen.width, screen.height);
}

Effect& SaverSession::chosenEffect() {
  for (size_t i = 0; i < effects_.size(); ++i) {
    if (!effects_[i].chosen(run_.settings)) continue;
    if (!made_[i]) made_[i] = effects_[i].make(EffectStage{run_, windowSurface_, random_, window_});
    return *made_[i];
  }
  throw Error("no effect for these settings");
}

void SaverSession::startChosenEffect() {
  if (phase_ == Phase::Closing) return;
  current_ = &chosenEffect();
  current_->start();
  phase_ = Phase::SetUp;
  dopTimer.setEnabled(true);
}

void SaverSession::screenResized() {
  if (phase_ == Phase::Dialog || phase_ == Phase::Closing) return;
  // Nothing of the old field may run on: the effect starts again from its set-up.
  frameTimer.setEnabled(false);
  dopTimer.setEnabled(false);
  dopTimer.setInterval(1);
  if (current_) current_->resize();

  const Size screen = window_.screenSize();
  windowSurface_.setSize(screen.width, screen.height);
  canvas().fillRect(Rect{0, 0, screen.width, screen.height}, run_.windowColor);
  window_.invalidate();
  startChosenEffect();
}

// The phase timer: a one-shot that runs the branch of the phase it finds, in this order of
// precedence, and leaves itself disabled (but while an effect cannot begin yet).
void SaverSession::dopTimerTimer() {
  switch (phase_) {
    case Phase::Closing:
      // The exit has begun: no set-up may start any more.
      dopTimer.setEnabled(false);
      return;
    case Phase::Dialog:
      owner_.customization();
      dopTimer.setEnabled(false);
      return;
    case Phase::SetUp: {
      // A picture still loading: this timer looks again on its next tick. An effect with
      // nothing it can draw stops it: the screen stays as it is.
      const std::optional<int> first = current_->setup();
      if (!first) {
        if (current_->stalled()) dopTimer.setEnabled(false);
        return;
      }
      dopTimer.setEnabled(false);
      phase_ = Phase::Running;
      frameTimer.setInterval(*first);
      frameTimer.setEnabled(true);
      return;
    }
    case Phase::Running:
      dopTimer.setEnabled(false);
      return;
  }
}

void SaverSession::frameTimerTimer() {
  if (!current_) return;
  const NextFrame next = current_->frame();
  if (!next.isDone()) return schedule(next);
  frameTimer.setEnabled(false);
  if (phase_ == Phase::Closing) return;
  // The effect has come to its end: the lists and settings afresh from the file, and the
  // effect they choose starts again.
  owner_.reloadSettings();
  startChosenEffect();
}

void SaverSession::schedule(NextFrame next) {
  // An unchanged interval keeps the timer on its deadlines; a new one counts from now.
  if (frameTimer.interval() != next.afterMs()) frameTimer.setInterval(next.afterMs());
}

}  // namespace veltra
