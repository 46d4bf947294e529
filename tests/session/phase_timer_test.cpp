// The phase timer: one branch per tick, chosen by the phase flags in a fixed order.
#include <gtest/gtest.h>

#include "rain_fixture.h"

namespace veltra::test {
namespace {

enum class Branch { Closing, Scroll, Message, Restart, Preview, SlideShowSetup, CodeRainSetup };

const char* nameOf(Branch b) {
  static const char* names[] = {"closing",           "scroll",          "message", "restart", "preview",
                                "slide-show set-up", "code-rain set-up"};
  return names[static_cast<int>(b)];
}

struct Flags {
  bool closing, scroll, message, restart, config, slideShow;
};

struct DispatchCase {
  Flags flags;
  Branch expected;
};

constexpr Color kMarker = rgb(1, 2, 3);

// A form started as the flags suggest (the dialog when configMode is set, else the saver in
// code emulation), its phase timer pending with a long interval, the flags set.
struct Dispatch {
  FormFixture f;
  TForm1& form() { return *f.form; }
  FieldState& s() { return f.form->state; }

  explicit Dispatch(const Flags& flags) {
    f.writeSettings(RainSettings{}.lines());
    f.start(!flags.config);
    FieldState& st = s();
    SaverSession& session = form().session;
    session.closing = flags.closing;
    session.scrollPhase = flags.scroll;
    session.messagePhase = flags.message;
    session.restartPending = flags.restart;
    st.configMode = flags.config;
    st.slideShowMode = flags.slideShow;
    form().dopTimer.setInterval(4000);
    form().dopTimer.setEnabled(true);
    form().canvas().brushColor = kMarker;
    form().canvas().fillRect(0, 0, form().windowSurface().width(), form().windowSurface().height());
  }
};

bool windowIs(TForm1& form, Color c) {
  const Bitmap& w = form.windowSurface();
  for (int y = 0; y < w.height(); ++y)
    for (int x = 0; x < w.width(); ++x)
      if (fromNative(w.row(y)[x]) != c) return false;
  return true;
}

TEST(PhaseTimer, FlagsChooseExactlyOneBranchInOrder) {
  const DispatchCase cases[] = {
      {{false, false, false, false, false, false}, Branch::CodeRainSetup},
      {{false, false, false, false, false, true}, Branch::SlideShowSetup},
      {{false, false, false, false, true, false}, Branch::Preview},
      {{false, false, false, false, true, true}, Branch::Preview},
      {{false, false, false, true, false, false}, Branch::Restart},
      {{false, false, false, true, true, false}, Branch::Restart},
      {{false, false, true, false, false, true}, Branch::Message},
      {{false, false, true, true, true, false}, Branch::Message},
      {{false, true, false, false, false, true}, Branch::Scroll},
      {{false, true, true, true, false, false}, Branch::Scroll},
      {{true, false, false, false, false, false}, Branch::Closing},
      {{true, true, true, true, false, true}, Branch::Closing},
      {{true, false, false, false, true, false}, Branch::Closing},
  };
  for (const DispatchCase& c : cases) {
    const Flags& fl = c.flags;
    SCOPED_TRACE(testing::Message() << "closing " << fl.closing << " scroll " << fl.scroll << " message "
                                    << fl.message << " restart " << fl.restart << " config " << fl.config
                                    << " slide show " << fl.slideShow << ": " << nameOf(c.expected));
    Dispatch d(fl);
    TForm1& form = d.form();
    const int invalidations = d.f.window.invalidations;
    d.s().picturesBox.append("left over");
    const uint16_t columnsBefore = d.s().columnCount;
    form.dopTimerTimer();

    const Branch b = c.expected;
    // What every branch but the restart leaves: the phase timer off, at its interval unless
    // the branch resets it. (The slide-show set-up turns it off itself, as its last step.)
    if (b != Branch::Restart) {
      EXPECT_FALSE(form.dopTimer.enabled());
    }
    const bool resetsInterval = b == Branch::Scroll || b == Branch::Message || b == Branch::Restart;
    EXPECT_EQ(form.dopTimer.interval(), resetsInterval ? 1 : 4000);
    EXPECT_EQ(form.session.changeTimer.enabled(), b == Branch::Scroll);
    EXPECT_EQ(form.session.endTimer.enabled(), b == Branch::Message);
    EXPECT_EQ(windowIs(form, rgb(0, 0, 0)), b == Branch::Message);
    if (b == Branch::Message) {
      EXPECT_GT(d.f.window.invalidations, invalidations);
    } else {
      EXPECT_TRUE(windowIs(form, kMarker));
    }
    // The restart reloads the lists and starts the code rain again: the phase timer on for
    // its set-up.
    EXPECT_EQ(d.form().session.restartPending, fl.restart && b != Branch::Restart);
    EXPECT_EQ(d.s().picturesBox.back() == "left over", b != Branch::Restart);
    if (b == Branch::Restart) {
      EXPECT_TRUE(form.dopTimer.enabled());
    }
    // Each set-up starts its own frames; the set-ups and the preview lay out columns.
    EXPECT_EQ(form.session.ScreenTimer.enabled(), b == Branch::CodeRainSetup);
    EXPECT_EQ(form.session.ShowTimer.enabled(), b == Branch::SlideShowSetup);
    if (b == Branch::CodeRainSetup || b == Branch::SlideShowSetup) {
      EXPECT_GT(d.s().columnCount, 0);
    } else if (b != Branch::Preview) {
      EXPECT_EQ(d.s().columnCount, columnsBefore);
    }
    EXPECT_TRUE(d.f.window.errorBoxes.empty());
  }
}

TEST(PhaseTimer, RestartAfterTheMessageReloadsAndRunsTheRainAgain) {
  // Through the clock as the end of the message leaves it: restartPending and a 4000 ms tick.
  TempDir media;
  RainSettings settings;
  settings.density = 2;
  settings.music = {media.write("a.ogg", "x").string(), media.write("b.ogg", "x").string()};
  settings.pictures = {media.write("p.bmp", "x").string()};
  RainRun run(settings, {640, 480}, 8);
  FieldState& s = run.state();
  const uint8_t intensity = s.intensity;
  const auto pictures = s.picturesBox;
  const auto music = s.musicBox;
  const int32_t pictureCount = s.picturesBox.count, musicCount = s.musicBox.count;
  const uint16_t columns = s.columnCount;
  ASSERT_EQ(intensity, 2);
  ASSERT_EQ(music.size(), 3u);
  ASSERT_EQ(pictures.size(), 2u);
  // What the show changed in memory meanwhile must not survive the reload.
  s.intensity = 77;

  bool& restartPending = run.form().session.restartPending;
  restartPending = true;
  run.form().dopTimer.setInterval(4000);
  run.form().dopTimer.setEnabled(true);
  run.fixture.clock.fastForwardBy(3999);
  EXPECT_TRUE(restartPending);
  run.fixture.clock.fastForwardBy(1);
  EXPECT_FALSE(restartPending);
  // The same density as the first pass, and each list entry once.
  EXPECT_EQ(s.intensity, intensity);
  EXPECT_EQ(s.picturesBox, pictures);
  EXPECT_EQ(s.musicBox, music);
  EXPECT_EQ(s.picturesBox.count, pictureCount);
  EXPECT_EQ(s.musicBox.count, musicCount);
  // veltraScreen's tick, 1 ms later, sets the rain up again.
  EXPECT_EQ(run.form().dopTimer.interval(), 1);
  run.fixture.clock.fastForwardBy(1);
  EXPECT_FALSE(run.form().dopTimer.enabled());
  EXPECT_TRUE(run.form().session.ScreenTimer.enabled());
  EXPECT_EQ(s.columnCount, columns);
  run.frames(2);
  EXPECT_TRUE(run.fixture.window.errorBoxes.empty());
}

TEST(PhaseTimer, EveryEnablingYieldsOneTick) {
  // The scroll branch, say: enabled three times, it runs three times and stays off between.
  Dispatch d({false, true, false, false, false, false});
  TForm1& form = d.form();
  for (int i = 0; i < 3; ++i) {
    form.session.changeTimer.setEnabled(false);
    form.dopTimer.setEnabled(true);
    d.f.clock.fastForwardBy(form.dopTimer.interval());
    EXPECT_FALSE(form.dopTimer.enabled());
    EXPECT_TRUE(form.session.changeTimer.enabled());
    form.session.changeTimer.setEnabled(false);  // before its own tick: its handler is not ours
    d.f.clock.fastForwardBy(100);
    EXPECT_FALSE(form.dopTimer.enabled());
  }
}

}  // namespace
}  // namespace veltra::test
