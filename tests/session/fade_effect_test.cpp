// The session drives any effect through the contract: an effect that lives only here (a
// solid colour that fades out, then is done) is made from its stage, set up, given its
// frames at the times it asks for, restarted from the file read afresh when it is done, and
// started over at a new size, with nothing of the session told about it but one list entry.
#include <gtest/gtest.h>

#include "session/saver_session.h"
#include "test_support.h"

namespace veltra::test {
namespace {

// The settings' font colour at full strength, then a fifth less each frame down to black;
// then it is done.
class FadeEffect : public Effect {
 public:
  static constexpr int kFrameMs = 40;
  explicit FadeEffect(const EffectStage& stage) : stage_(stage) {}

  void start() override {
    level_ = 5;
    ++starts;
  }
  std::optional<int> setup() override {
    paint();
    return kFrameMs;
  }
  NextFrame frame() override {
    if (level_ == 0) return NextFrame::done();
    --level_;
    paint();
    return NextFrame::after(kFrameMs);
  }
  void resize() override { ++resizes; }

  int starts = 0, resizes = 0;

 private:
  void paint() {
    const Color c = stage_.run.settings.fontColor;
    const Color faded = rgb(redOf(c) * level_ / 5, greenOf(c) * level_ / 5, blueOf(c) * level_ / 5);
    stage_.surface.canvas().fillRect(Rect{0, 0, stage_.surface.width(), stage_.surface.height()}, faded);
    stage_.window.invalidate();
  }

  EffectStage stage_;
  int level_ = 0;
};

struct Owner : SessionOwner {
  int reloads = 0, previews = 0;
  std::function<void()> onReload;
  void customization() override { ++previews; }
  void reloadSettings() override {
    ++reloads;
    if (onReload) onReload();
  }
};

struct FadeRun {
  VirtualClock clock;
  FakeWindow window{clock};
  RunSettings run;
  Random random;
  Owner owner;
  EffectList effects;
  SaverSession session;

  explicit FadeRun(EffectList list = {{[](const Settings&) { return true; }, makeEffect<FadeEffect>}})
      : effects(std::move(list)), session(window, clock, run, random, owner, {632, 446}, effects) {
    window.screen = {40, 30};
    run.settings.fontColor = rgb(250, 100, 50);
    session.openSaverWindow();
    session.startChosenEffect();
  }
  Color shown() { return fromNative(session.windowSurface().row(0)[0]); }
  FadeEffect& fade() { return *session.effect<FadeEffect>(); }
};

TEST(EffectContract, TheSessionRunsAnEffectItKnowsOnlyFromItsListEntry) {
  FadeRun f;
  FadeEffect& fade = f.fade();
  EXPECT_EQ(fade.starts, 1);
  // The set-up on the phase timer's next tick, then a frame every 40 ms as the effect asks.
  f.clock.fastForwardBy(1);
  EXPECT_EQ(f.session.phase(), SaverSession::Phase::Running);
  EXPECT_EQ(f.session.windowSurface().width(), 40);
  const Color expected[] = {rgb(250, 100, 50), rgb(200, 80, 40), rgb(150, 60, 30),
                            rgb(100, 40, 20),  rgb(50, 20, 10),  rgb(0, 0, 0)};
  for (const Color c : expected) {
    EXPECT_EQ(f.shown(), c);
    f.clock.fastForwardBy(39);
    EXPECT_EQ(f.shown(), c) << "a frame came before its time";
    f.clock.fastForwardBy(1);
  }
  // Done: the file read afresh, the effect started again and set up a tick later.
  EXPECT_EQ(f.owner.reloads, 1);
  EXPECT_EQ(fade.starts, 2);
  EXPECT_EQ(f.session.phase(), SaverSession::Phase::SetUp);
  f.clock.fastForwardBy(1);
  EXPECT_EQ(f.shown(), rgb(250, 100, 50));
  EXPECT_TRUE(f.window.errorBoxes.empty());
}

TEST(EffectContract, TheListChoosesByTheSettingsReadAfresh) {
  // The first entry the settings choose runs; the reload after the end may choose another.
  struct Other : FadeEffect {
    using FadeEffect::FadeEffect;
  };
  FadeRun f({{[](const Settings& s) { return s.slideShowMode; }, makeEffect<Other>},
             {[](const Settings&) { return true; }, makeEffect<FadeEffect>}});
  f.owner.onReload = [&] { f.run.settings.slideShowMode = true; };
  f.clock.fastForwardBy(1 + 6 * FadeEffect::kFrameMs);
  ASSERT_EQ(f.owner.reloads, 1);
  ASSERT_NE(f.session.effect<Other>(), nullptr);
  EXPECT_EQ(f.session.current(), f.session.effect<Other>());
  EXPECT_EQ(f.session.effect<Other>()->starts, 1);
}

TEST(EffectContract, ANewSizeStartsTheEffectOverAtThatSize) {
  FadeRun f;
  f.clock.fastForwardBy(1 + 2 * FadeEffect::kFrameMs);
  f.window.screen = {20, 10};
  f.session.screenResized();
  EXPECT_EQ(f.fade().resizes, 1);
  EXPECT_EQ(f.fade().starts, 2);
  EXPECT_EQ(f.session.windowSurface().width(), 20);
  // No frame of the old run comes: the set-up first, at full strength again.
  f.clock.fastForwardBy(1);
  EXPECT_EQ(f.shown(), rgb(250, 100, 50));
  f.clock.fastForwardBy(FadeEffect::kFrameMs);
  EXPECT_EQ(f.shown(), rgb(200, 80, 40));
}

TEST(EffectContract, OnceTheExitHasBegunNothingStartsAgain) {
  FadeRun f;
  f.clock.fastForwardBy(1 + FadeEffect::kFrameMs);
  f.session.showExitBox();
  EXPECT_TRUE(f.session.closing());
  f.clock.fastForwardBy(10 * FadeEffect::kFrameMs);
  EXPECT_EQ(f.owner.reloads, 0);
  EXPECT_EQ(f.fade().starts, 1);
  f.session.screenResized();
  EXPECT_EQ(f.fade().resizes, 0);
}

}  // namespace
}  // namespace veltra::test
