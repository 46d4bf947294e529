// The phase timer: one branch per tick, chosen by the session's one phase value in a fixed
// order, on an effect that says when it is ready.
#include <gtest/gtest.h>

#include "session/saver_session.h"
#include "test_support.h"

namespace veltra::test {
namespace {

// An effect whose set-up is ready only on its `readyAfter`-th call, and whose frames count.
class ScriptedEffect : public Effect {
 public:
  explicit ScriptedEffect(const EffectStage&) {}
  void start() override { setups = frames = 0; }
  std::optional<int> setup() override {
    if (++setups < readyAfter) return std::nullopt;
    return 30;
  }
  NextFrame frame() override {
    ++frames;
    return NextFrame::after(30);
  }
  void resize() override {}

  int readyAfter = 1, setups = 0, frames = 0;
};

struct Owner : SessionOwner {
  int previews = 0, reloads = 0;
  void customization() override { ++previews; }
  void reloadSettings() override { ++reloads; }
};

struct Phases {
  VirtualClock clock;
  FakeWindow window{clock};
  RunSettings run;
  Random random;
  Owner owner;
  EffectList effects{{[](const Settings&) { return true; }, makeEffect<ScriptedEffect>}};
  SaverSession session{window, clock, run, random, owner, {100, 80}, effects};
  ScriptedEffect& effect() { return *session.effect<ScriptedEffect>(); }

  void startSaver() {
    session.openSaverWindow();
    session.startChosenEffect();
  }
};

TEST(PhaseTimer, TheDialogDrawsItsPreviewOnEachTick) {
  Phases p;
  for (int i = 1; i <= 3; ++i) {
    p.session.dopTimer.setEnabled(true);
    p.clock.fastForwardBy(1);
    EXPECT_EQ(p.owner.previews, i);
    EXPECT_FALSE(p.session.dopTimer.enabled());
    p.clock.fastForwardBy(100);
    EXPECT_EQ(p.owner.previews, i) << "one tick per enabling";
  }
  EXPECT_EQ(p.session.current(), nullptr);
}

TEST(PhaseTimer, TheSetUpIsAskedAgainEachTickUntilTheEffectIsReady) {
  Phases p;
  p.startSaver();
  p.effect().readyAfter = 3;
  EXPECT_EQ(p.session.phase(), SaverSession::Phase::SetUp);
  p.clock.fastForwardBy(2);
  EXPECT_EQ(p.effect().setups, 2);
  EXPECT_TRUE(p.session.dopTimer.enabled());
  EXPECT_EQ(p.effect().frames, 0);
  p.clock.fastForwardBy(1);
  EXPECT_EQ(p.session.phase(), SaverSession::Phase::Running);
  EXPECT_FALSE(p.session.dopTimer.enabled());
  // The first frame when the set-up said, then at the times the frames ask for.
  p.clock.fastForwardBy(29);
  EXPECT_EQ(p.effect().frames, 0);
  p.clock.fastForwardBy(1 + 60);
  EXPECT_EQ(p.effect().frames, 3);
  EXPECT_EQ(p.owner.previews, 0);
}

TEST(PhaseTimer, OnceClosingNoSetUpStartsAndTheTickOnlyTurnsItselfOff) {
  Phases p;
  p.startSaver();
  p.session.showExitBox();
  EXPECT_TRUE(p.session.closing());
  p.clock.fastForwardBy(10);
  EXPECT_EQ(p.effect().setups, 0);
  EXPECT_FALSE(p.session.dopTimer.enabled());
  p.session.startChosenEffect();
  EXPECT_FALSE(p.session.dopTimer.enabled());
  EXPECT_EQ(p.session.phase(), SaverSession::Phase::Closing);
}

TEST(PhaseTimer, ARunningEffectIsNotSetUpAgainByAStrayTick) {
  Phases p;
  p.startSaver();
  p.clock.fastForwardBy(1);
  ASSERT_EQ(p.session.phase(), SaverSession::Phase::Running);
  p.session.dopTimer.setEnabled(true);
  p.clock.fastForwardBy(1);
  EXPECT_EQ(p.effect().setups, 1);
  EXPECT_FALSE(p.session.dopTimer.enabled());
  EXPECT_EQ(p.session.phase(), SaverSession::Phase::Running);
}

}  // namespace
}  // namespace veltra::test
