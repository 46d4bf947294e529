#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/saver_target.h"
#include "test_support.h"

namespace veltra::test {
namespace {

const std::vector<std::string> kRain = {"0 0 0",  "Fixedsys", "13 1",     "255 255 255", "0 128 0",
                                        "0 0 90", "3 2 2",    "endMusic", "endPictures"};

// Pixels of one colour on a form's window surface, within columns [fromX, toX).
int countColour(TForm1& form, Color colour, int fromX = 0, int toX = 1 << 30) {
  Bitmap& surface = form.windowSurface();
  Bitmap probe(1, 1);
  probe.canvas().brushColor = colour;
  probe.canvas().fillRect(0, 0, 1, 1);
  const Pixel native = probe.row(0)[0];
  int count = 0;
  for (int y = 0; y < surface.height(); ++y)
    for (int x = fromX; x < std::min(toX, surface.width()); ++x) count += surface.row(y)[x] == native;
  return count;
}

bool sameSurface(TForm1& a, TForm1& b) {
  Bitmap& sa = a.windowSurface();
  Bitmap& sb = b.windowSurface();
  if (sa.width() != sb.width() || sa.height() != sb.height()) return false;
  for (int y = 0; y < sa.height(); ++y)
    if (!std::equal(sa.row(y), sa.row(y) + sa.width(), sb.row(y))) return false;
  return true;
}

// The slide show with music, over files of its own: a 1 x 1 picture and a track.
std::vector<std::string> slideShowWithMusic(const TempDir& dir) {
  const std::string tinyBmp(
      "BM\x3A\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0"
      "\0\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x10\x20\x30\0",
      58);
  return {"1 0 1",      "Courier New",
          "20 1",       "200 255 200",
          "0 200 0",    "0 0 90",
          "2 3 4",      dir.write("tune.ogg", "x").string(),
          "endMusic",   dir.write("one.bmp", tinyBmp).string(),
          "endPictures"};
}

// A player that only counts what it is asked to open.
struct CountingPlayer : NullMediaPlayer {
  std::vector<std::string> opened;
  void open() override { opened.push_back(fileName); }
};

// The main form started as the saver, and the form of one more screen on the same clock and
// program folder, with a window of its own.
struct TwoScreens : FormFixture {
  FakeWindow otherWindow{clock};
  CountingPlayer otherPlayer;
  std::unique_ptr<TForm1> other;

  // Without settings: the slide show with music.
  explicit TwoScreens(std::vector<std::string> settings = {}) {
    window.screen = {1280, 800};
    otherWindow.screen = {1024, 600};
    writeSettings(settings.empty() ? slideShowWithMusic(dir) : settings);
    start(true);
    other = std::make_unique<TForm1>(Host{otherWindow, clock, otherPlayer}, dir.dir());
    other->guarded([&] { other->startOnOtherScreen(*form, 1); });
  }
};

TEST(OtherScreen, RunsTheCodeRainWithTheMainSettingsOnItsOwnScreen) {
  TwoScreens t({"0 0 0", "Courier New", "20 1", "200 255 200", "0 200 0", "0 0 90", "2 3 4", "endMusic",
                "endPictures"});
  const Settings& s = t.other->run.settings;
  const Settings& p = t.form->run.settings;
  EXPECT_TRUE(t.otherWindow.errorBoxes.empty());
  EXPECT_TRUE(t.otherWindow.informationBoxes.empty());
  EXPECT_TRUE(t.otherWindow.saverWindow);
  EXPECT_TRUE(t.otherWindow.cursorHidden);
  EXPECT_EQ(t.otherWindow.saverBackground, rgb(0, 0, 90));
  EXPECT_EQ(t.other->windowSurface().width(), 1024);
  EXPECT_EQ(t.other->windowSurface().height(), 600);
  EXPECT_EQ(t.other->windowSurface().row(599)[1023], t.form->windowSurface().row(0)[0]);
  EXPECT_EQ(t.other->run.windowColor, rgb(0, 0, 90));
  EXPECT_EQ(s.headColor, p.headColor);
  EXPECT_EQ(s.fontColor, rgb(0, 200, 0));
  EXPECT_EQ(s.intensity, p.intensity);
  EXPECT_EQ(s.intensity, 2);
  EXPECT_EQ(s.lengthFactor, 3);
  EXPECT_EQ(s.speed, 4);
  EXPECT_EQ(s.autoFontSize, p.autoFontSize);
  EXPECT_EQ(t.other->run.settings.font.name, "Courier New");
  EXPECT_EQ(t.other->run.settings.font.height, 20);
  EXPECT_EQ(t.other->run.settings.font.style, t.form->run.settings.font.style);
  EXPECT_EQ(t.other->run.widestGlyph, t.form->run.widestGlyph);
  EXPECT_FALSE(t.other->configMode);
  EXPECT_TRUE(t.other->dopTimer.enabled());
}

TEST(OtherScreen, ShowsCodeRainWithoutMusicWhenTheMainScreenRunsTheSlideShow) {
  TwoScreens t;
  EXPECT_TRUE(t.form->run.settings.slideShowMode);
  EXPECT_FALSE(t.other->run.settings.slideShowMode);
  EXPECT_FALSE(t.other->run.settings.musicEnabled);
  t.clock.fastForwardBy(1000);
  EXPECT_TRUE((t.other->session.phase() == SaverSession::Phase::Running));
  EXPECT_EQ(t.other->session.effect<SlideShow>(), nullptr);
  EXPECT_GT(countColour(*t.other, rgb(0, 200, 0)), 100);
  EXPECT_TRUE(t.otherPlayer.opened.empty());
  EXPECT_TRUE(t.otherWindow.errorBoxes.empty());
}

TEST(OtherScreen, HasARandomSequenceOfItsOwn) {
  TwoScreens t(
      {"0 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1", "endMusic", "endPictures"});
  FakeWindow thirdWindow{t.clock};
  TForm1 third(Host{thirdWindow, t.clock, t.player}, t.dir.dir());
  third.startOnOtherScreen(*t.form, 2);
  // Started in the same virtual millisecond, yet three different sequences.
  const uint32_t seeds[] = {t.form->random.seed, t.other->random.seed, third.random.seed};
  EXPECT_NE(seeds[0], seeds[1]);
  EXPECT_NE(seeds[0], seeds[2]);
  EXPECT_NE(seeds[1], seeds[2]);
  // Drawing from one leaves the others' sequences where they were.
  const Random before = t.form->random;
  for (int i = 0; i < 100; ++i) t.other->random.next(256);
  EXPECT_EQ(t.form->random.seed, before.seed);
}

TEST(OtherScreen, TwoFieldsSideBySideShareNothing) {
  // The main screen alone, and the same main screen with another one running beside it:
  // frame for frame the main screen shows the same pixels, and the other one its own rain.
  FormFixture alone;
  alone.window.screen = {1280, 800};
  alone.writeSettings(kRain);
  alone.start(true);
  TwoScreens t(kRain);
  for (int step = 0; step < 10; ++step) {
    alone.clock.fastForwardBy(200);
    t.clock.fastForwardBy(200);
    ASSERT_TRUE(sameSurface(*alone.form, *t.form)) << "after " << (step + 1) * 200 << " ms";
  }
  EXPECT_GT(countColour(*t.other, rgb(0, 128, 0)), 500);
  EXPECT_GT(countColour(*t.form, rgb(0, 128, 0)), 500);
  EXPECT_TRUE(t.otherWindow.errorBoxes.empty());
}

TEST(OtherScreen, NeverTouchesTheSettingsFile) {
  TwoScreens t;
  const std::string before = t.dir.read("VeltraTarnith.dat");
  t.other->guarded([&] { t.other->FormClose(); });
  EXPECT_EQ(t.dir.read("VeltraTarnith.dat"), before);
  EXPECT_TRUE(t.otherWindow.errorBoxes.empty());
}

TEST(Follower, LeavesTheMusicAndTheSettingsFileToTheLeadUntilItTakesTheLead) {
  CountingPlayer player;
  FormFixture f(&player);
  // LF line ends: any rewrite turns them into CR LF.
  const std::string tune = f.dir.write("tune.ogg", "x").string();
  const std::string lf =
      "0 0 1\nFixedsys\n13 1\n255 255 255\n0 128 0\n0 0 0\n1 1 1\n" + tune + "\nendMusic\nendPictures\n";
  f.dir.write("VeltraTarnith.dat", lf);
  f.form->follower = true;
  f.start(true);
  EXPECT_TRUE(player.opened.empty());
  f.form->guarded([&] { f.form->FormClose(); });
  EXPECT_EQ(f.dir.read("VeltraTarnith.dat"), lf);

  f.form->guarded([&] { f.form->takeTheLead(); });
  EXPECT_FALSE(f.form->follower);
  EXPECT_EQ(player.opened, std::vector<std::string>{tune});
  f.form->guarded([&] { f.form->FormClose(); });
  EXPECT_NE(f.dir.read("VeltraTarnith.dat"), lf);
  // Taking the lead twice starts nothing twice.
  f.form->guarded([&] { f.form->takeTheLead(); });
  EXPECT_EQ(player.opened.size(), 1u);
  EXPECT_TRUE(f.window.errorBoxes.empty());
}

TEST(ScreenResized, StartsTheCodeRainAgainAtTheNewSize) {
  FormFixture f;
  f.window.screen = {725, 407};
  f.writeSettings(
      {"0 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 50", "1 1 1", "endMusic", "endPictures"});
  f.start(true);
  f.clock.fastForwardBy(500);
  f.window.screen = {1000, 300};
  const int invalidations = f.window.invalidations;
  f.form->guarded([&] { f.form->screenResized(); });
  EXPECT_TRUE(f.window.errorBoxes.empty());
  EXPECT_EQ(f.form->windowSurface().width(), 1000);
  EXPECT_EQ(f.form->windowSurface().height(), 300);
  // The whole new surface in the background colour, shown at once.
  EXPECT_EQ(f.form->windowSurface().row(299)[999], f.form->windowSurface().row(0)[0]);
  EXPECT_GT(f.window.invalidations, invalidations);
  EXPECT_FALSE((f.form->session.phase() == SaverSession::Phase::Running));
  EXPECT_TRUE(f.form->dopTimer.enabled());
  EXPECT_EQ(f.form->dopTimer.interval(), 1);

  // The field is laid out for the new size, as a saver started at that size lays it out,
  // and the rain falls on the part that is new.
  f.clock.fastForwardBy(1000);
  FormFixture fresh;
  fresh.window.screen = {1000, 300};
  fresh.writeSettings(
      {"0 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 50", "1 1 1", "endMusic", "endPictures"});
  fresh.start(true);
  fresh.clock.fastForwardBy(100);
  const GlyphField& s = f.form->session.effect<CodeRain>()->field();
  EXPECT_EQ(s.rowCount, fresh.form->session.effect<CodeRain>()->field().rowCount);
  EXPECT_EQ(s.slotCount, fresh.form->session.effect<CodeRain>()->field().slotCount);
  EXPECT_EQ(s.columnCount, fresh.form->session.effect<CodeRain>()->field().columnCount);
  EXPECT_EQ(s.staticCount, fresh.form->session.effect<CodeRain>()->field().staticCount);
  EXPECT_TRUE((f.form->session.phase() == SaverSession::Phase::Running));
  EXPECT_GT(countColour(*f.form, rgb(0, 128, 0), 725), 50);
}

TEST(ScreenResized, StopsEveryPhaseOfTheSlideShowAndStartsItsSetUpAgain) {
  FormFixture f;
  f.writeSettings(slideShowWithMusic(f.dir));
  f.start(true);
  SaverSession& s = f.form->session;
  // In the middle of the end-of-show message.
  SlideShow& show = *s.effect<SlideShow>();
  ASSERT_TRUE(f.clock.runUntil([&] { return show.message.messagePos == 7; }, 3600000));
  f.window.screen = {640, 480};
  f.form->guarded([&] { f.form->screenResized(); });
  EXPECT_EQ(show.message.messagePos, 0);
  EXPECT_EQ(show.messageStep(), SlideShow::MessageStep::LastPicture);
  EXPECT_EQ(show.step(), SlideShow::Step::SetUp);
  EXPECT_EQ(s.phase(), SaverSession::Phase::SetUp);
  EXPECT_EQ(f.form->dopTimer.interval(), 1);
  EXPECT_TRUE(f.form->dopTimer.enabled());
  EXPECT_EQ(f.form->windowSurface().width(), 640);
  // The set-up runs again: the picture placed in the middle of the new size, its reveal on.
  f.clock.fastForwardBy(10);
  EXPECT_EQ(show.step(), SlideShow::Step::Reveal);
  EXPECT_EQ(s.phase(), SaverSession::Phase::Running);
  EXPECT_EQ(f.form->session.effect<SlideShow>()->cursor().image1.left, (640 - 1) / 2);
  EXPECT_EQ(f.form->session.effect<SlideShow>()->cursor().image1.top, (480 - 1) / 2);
  EXPECT_TRUE(f.window.errorBoxes.empty());
}

TEST(ScreenResized, IsIgnoredByTheDialogAndOnceTheSaverCloses) {
  for (const bool saver : {false, true}) {
    FormFixture f;
    f.window.screen = {800, 600};
    f.writeSettings(
        {"0 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1", "endMusic", "endPictures"});
    f.start(saver);
    if (saver) f.form->session.showExitBox();  // the saver's exit has begun
    const int width = f.form->windowSurface().width();
    f.window.screen = {300, 200};
    f.form->guarded([&] { f.form->screenResized(); });
    EXPECT_EQ(f.form->windowSurface().width(), width) << (saver ? "closing saver" : "dialog");
  }
}

TEST(SaverTarget, WindowIdFromArgumentOrVariable) {
  using K = SaverTarget::Kind;
  struct Case {
    std::vector<const char*> args;
    const char* variable;
    SaverTarget expected;
  };
  const Case cases[] = {
      {{"/s"}, nullptr, {K::Screens, 0}},
      {{"/s"}, "0x600008", {K::Window, 0x600008}},
      {{"/s"}, "6291464", {K::Window, 6291464}},
      // The daemon's preview appends the argument and sets the variable too: the argument wins.
      {{"/s", "--window-id", "0x400EE5"}, "0x600008", {K::Window, 0x400EE5}},
      {{"/s", "-window-id", "0x400ee5"}, nullptr, {K::Window, 0x400EE5}},
      {{"/s", "-root", "--window-id", "42"}, nullptr, {K::Window, 42}},
      // The desktop's background, unless a daemon's window is named; "-root" is no such wish.
      {{"/s", "--root"}, nullptr, {K::Desktop, 0}},
      {{"/s", "--root"}, "0x600008", {K::Window, 0x600008}},
      {{"/s", "--root", "--window-id", "42"}, nullptr, {K::Window, 42}},
      {{"/s", "-root"}, nullptr, {K::Screens, 0}},
      {{"--root"}, nullptr, {K::Screens, 0}},
      // An id argument the program cannot use ends it, like any argument it cannot use.
      {{"/s", "--window-id"}, nullptr, {K::Invalid, 0}},
      {{"/s", "--window-id", "0x"}, "0x600008", {K::Invalid, 0}},
      {{"/s", "--window-id", "0"}, nullptr, {K::Invalid, 0}},
      {{"/s", "--window-id", "12ab"}, nullptr, {K::Invalid, 0}},
      {{"/s", "--window-id", "0x100000000"}, nullptr, {K::Invalid, 0}},
      // A stray variable that names no window leaves the stand-alone saver as it is.
      {{"/s"}, "", {K::Screens, 0}},
      {{"/s"}, "window", {K::Screens, 0}},
      {{"/s"}, "-5", {K::Screens, 0}},
      // Only arguments after the mode argument count.
      {{"--window-id", "5"}, nullptr, {K::Screens, 0}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"veltra-tarnith"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string label;
    for (const char* a : argv) label += std::string(a) + " ";
    EXPECT_EQ(saverTarget(static_cast<int>(argv.size()), argv.data(), c.variable), c.expected)
        << label << "| variable " << (c.variable ? c.variable : "(unset)");
  }
}

TEST(SaverTarget, WindowIdLimits) {
  EXPECT_EQ(parseWindowId("0xFFFFFFFF"), 0xFFFFFFFFu);
  EXPECT_EQ(parseWindowId("4294967295"), 0xFFFFFFFFu);
  EXPECT_EQ(parseWindowId("4294967296"), std::nullopt);
  EXPECT_EQ(parseWindowId("0x0600008"), 0x600008u);
  EXPECT_EQ(parseWindowId(" 0x600008"), std::nullopt);
  EXPECT_EQ(parseWindowId("+5"), std::nullopt);
}

}  // namespace
}  // namespace veltra::test
