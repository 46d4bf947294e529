#pragma once
#include <optional>

namespace veltra {

// When an effect wants its next frame: some milliseconds after the one just drawn, or never,
// because the effect has come to its end (the session starts the chosen effect again then,
// from the settings file read afresh).
class NextFrame {
 public:
  static constexpr NextFrame after(int ms) { return NextFrame(ms < 1 ? 1 : ms); }
  static constexpr NextFrame done() { return NextFrame(0); }
  constexpr bool isDone() const { return ms_ == 0; }
  constexpr int afterMs() const { return ms_; }
  constexpr bool operator==(const NextFrame&) const = default;

 private:
  constexpr explicit NextFrame(int ms) : ms_(ms) {}
  int ms_;
};

// An effect of the saver: its own state behind four entry points that the session calls on
// the one UI thread. None of them blocks: a pause is a frame asked for later, so input,
// signals, the display and the music stay answered meanwhile. An effect is made from its
// stage (effect/effect_stage.h) and draws only there.
class Effect {
 public:
  virtual ~Effect();

  // A new run of the effect; what lasts from run to run (where a list stands) stays.
  virtual void start() = 0;
  // Lays the effect out on its surface. The milliseconds to its first frame, or nothing while
  // it cannot begin yet (a picture still loading): the session asks again a tick later.
  virtual std::optional<int> setup() = 0;
  // Nothing this effect can draw until the run ends (a slide show with no picture it can show,
  // where the host keeps the screen): the session stops asking for its set-up.
  virtual bool stalled() const { return false; }
  // Draws one frame and says when the next one is due.
  virtual NextFrame frame() = 0;
  // The surface has a new size: nothing laid out for the old one may be drawn on; a start and
  // a set-up follow.
  virtual void resize() = 0;
};

}  // namespace veltra
