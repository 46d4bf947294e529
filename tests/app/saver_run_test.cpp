// The run recipe on a scripted host: what the loop sees while it runs is a script, so each
// way a run can end (a close, an end request, the display going) is played out in virtual
// time, with the settings file on disk.
#include "app/saver_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/message.h"
#include "host/message_sink.h"
#include "host/modal_boxes.h"
#include "host/saver_platform.h"
#include "host/saver_window.h"
#include "test_support.h"

namespace veltra::test {
namespace {

class ScriptedWindow : public SaverWindow {
 public:
  explicit ScriptedWindow(VirtualClock& clock) : clock_(clock) {}
  Bitmap* surface = nullptr;
  MessageSink* input = nullptr;
  bool shown = false;
  bool closed = false;
  int presents = 0;
  double desktopScale = 1;
  // The tallest rectangle put: the rain puts whole rows of glyph cells.
  int tallestPut = 0;

  void attach(Bitmap& s, MessageSink& sink) override {
    surface = &s;
    input = &sink;
  }
  void show() override { shown = true; }
  Size screenSize() override { return {320, 200}; }
  Point cursorPos() override { return {10, 10}; }
  void hideCursor() override {}
  void makeSaverWindow(Color) override {}
  void invalidate() override {}
  void invalidateRects(const std::vector<Rect>& rects) override {
    for (const Rect& r : rects) tallestPut = std::max(tallestPut, r.height);
  }
  double scale() const override { return desktopScale; }
  void present(const Bitmap&) override { ++presents; }
  void destroyWindow() override { closed = true; }
  // As the hosts' windows do: drawing only, the screen is kept instead.
  void terminate() override {
    if (!keepScreenOnTerminate) throw Terminated{};
  }

 private:
  VirtualClock& clock_;
};

struct RecordingBoxes : ModalBoxes {
  std::vector<std::string> shown;
  void information(const std::string& text) override { shown.push_back(text); }
  void error(const std::string& text) override { shown.push_back(text); }
};

// A track ends when the test says so.
struct EndingPlayer : NullMediaPlayer {
  std::vector<std::string> opened;
  bool ended = false;
  void open() override {
    opened.push_back(fileName);
    ended = false;
  }
  int64_t position() override { return ended ? 1 : 0; }
  int64_t length() override { return 1; }
  bool isOpen() const override { return !opened.empty(); }
};

// The loop is `script`: it runs in place of the host's wait for events, then returns as the
// loop does on quit or when the display has gone.
class ScriptedPlatform : public SaverPlatform {
 public:
  VirtualClock clock;
  EndingPlayer player;
  RecordingBoxes recordedBoxes;
  std::vector<std::unique_ptr<ScriptedWindow>> windows;
  size_t screens = 1;
  std::function<void(ScriptedPlatform&)> script;
  bool quitAsked = false;

  size_t screenCount() const override { return screens; }
  // Each screen's desktop scale; 1 past the list.
  std::vector<double> scales;
  SaverWindow& openWindow(size_t index) override {
    ScriptedWindow& w = *windows.emplace_back(std::make_unique<ScriptedWindow>(clock));
    if (index < scales.size()) w.desktopScale = scales[index];
    return w;
  }
  TimerDriver& timers() override { return clock; }
  MediaPlayer& music() override { return player; }
  ModalBoxes* boxes() override { return &recordedBoxes; }
  void setSink(MessageSink*) override {}
  void run() override {
    if (script) script(*this);
  }
  void quit() override { quitAsked = true; }
};

const std::vector<std::string> kHead{"0 0 1", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1"};

struct SaverRunTest : ::testing::Test {
  TempDir dir;
  ScriptedPlatform platform;

  std::string path() const { return (dir.path() / "VeltraTarnith.dat").string(); }
  void writeSettings(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    dir.write("VeltraTarnith.dat", text);
  }
  // Two tracks that exist; the music is on.
  void writeMusicSettings() {
    std::vector<std::string> lines = kHead;
    for (const char* name : {"a.wav", "b.wav"}) lines.push_back(dir.write(name, "x").string());
    lines.insert(lines.end(), {"endMusic", "endPictures"});
    writeSettings(lines);
  }
  std::string musicSection() const {
    std::string text = dir.read("VeltraTarnith.dat");
    const size_t start = text.find(dir.path().string());
    return start == std::string::npos ? "" : text.substr(start, text.find("endMusic") - start);
  }
  int run(bool watchInput = true) {
    SaverRunOptions options;
    options.programDir = dir.dir();
    options.watchInput = watchInput;
    return runSaver(platform, options);
  }
};

// The ways a run ends without the input watch, and what each leaves in the file: the list
// starts at the track that played, also when the display went and nobody closed the window.
TEST_F(SaverRunTest, EveryEndRewritesTheFileAtTheTrackThatPlayed) {
  struct Case {
    const char* what;
    std::function<void(ScriptedPlatform&)> end;
  } cases[] = {
      {"an end request", [](ScriptedPlatform& p) { p.onEndRequest(); }},
      {"the window's owner done with it", [](ScriptedPlatform& p) { p.windows.front()->onGone(); }},
      {"the display gone (the loop just ends)", [](ScriptedPlatform&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform.windows.clear();
    platform.player.opened.clear();
    writeMusicSettings();
    platform.script = [&](ScriptedPlatform& p) {
      p.clock.fastForwardBy(500);
      p.player.ended = true;
      p.onMusicEvent();  // the player's news alone moves the music on
      p.clock.fastForwardBy(500);
      c.end(p);
    };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(platform.windows.front()->closed);
    ASSERT_EQ(platform.player.opened.size(), 2u);
    EXPECT_EQ(musicSection(),
              (dir.path() / "b.wav").string() + "\r\n" + (dir.path() / "a.wav").string() + "\r\n");
  }
}

// Once the run is asked to end, or the display has gone, no box may hold the end: a rewrite
// that fails is told in the log.
TEST_F(SaverRunTest, AFailedRewriteAtTheEndShowsNoBox) {
  for (const bool displayGone : {false, true}) {
    SCOPED_TRACE(displayGone ? "display gone" : "end request");
    platform.windows.clear();
    platform.recordedBoxes.shown.clear();
    writeSettings(
        {"0 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1", "endMusic", "endPictures"});
    platform.script = [&](ScriptedPlatform& p) {
      // The file turns into a folder: the rewrite cannot read it.
      std::filesystem::remove(path());
      std::filesystem::create_directory(path());
      if (!displayGone) p.onEndRequest();
    };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(platform.windows.front()->closed);
    EXPECT_TRUE(platform.recordedBoxes.shown.empty()) << platform.recordedBoxes.shown.front();
    std::filesystem::remove(path());
  }
}

// Every screen the host offers gets a form once the main one has read the settings,
// stand-alone and drawing only alike (a locker's connection offers every output; a daemon's
// window is one screen); a second end request while the close runs changes nothing.
TEST_F(SaverRunTest, ScreensAndCopies) {
  writeSettings(
      {"0 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1", "endMusic", "endPictures"});
  platform.screens = 3;
  // The surfaces are the forms': they are looked at while the run lives.
  std::vector<int> widths;
  platform.script = [&widths](ScriptedPlatform& p) {
    for (const auto& w : p.windows) widths.push_back(w->surface ? w->surface->width() : -1);
    p.onEndRequest();
    p.onEndRequest();
  };
  for (const bool watchInput : {true, false}) {
    SCOPED_TRACE(watchInput ? "stand-alone" : "drawing only");
    platform.windows.clear();
    widths.clear();
    EXPECT_EQ(run(watchInput), 0);
    ASSERT_EQ(platform.windows.size(), 3u);
    for (const auto& w : platform.windows) EXPECT_TRUE(w->shown);
    EXPECT_EQ(widths, (std::vector<int>{320, 320, 320}));
  }
  platform.windows.clear();
  platform.screens = 1;
  EXPECT_EQ(run(false), 0);
  EXPECT_EQ(platform.windows.size(), 1u);
}

// The font height is set in logical pixels: each screen's rain draws it times that screen's
// scale, to the nearest device pixel, and its rows follow; the automatic height comes from
// the width in device pixels and is not scaled again. A window whose scale changes with its
// size (moved to another output) starts again at the new one.
TEST_F(SaverRunTest, EachScreenDrawsTheFontHeightTimesItsScale) {
  struct Case {
    const char* size;
    std::vector<int> rows, rowsAfterTheChange;
  } const cases[] = {
      {"13 1", {13, 20, 26}, {26, 20, 26}},
      {"0 1", {5, 5, 5}, {5, 5, 5}},  // automatic: 320 div 80, at least 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    platform.windows.clear();
    platform.screens = 3;
    platform.scales = {1, 1.5, 2};
    writeSettings(
        {"0 0 0", "Fixedsys", c.size, "255 255 255", "0 128 0", "0 0 0", "1 1 1", "endMusic", "endPictures"});
    std::vector<int> rows, rowsAfter;
    platform.script = [&](ScriptedPlatform& p) {
      const auto tallest = [&p] {
        std::vector<int> heights;
        for (auto& w : p.windows) heights.push_back(std::exchange(w->tallestPut, 0));
        return heights;
      };
      p.clock.fastForwardBy(3000);
      rows = tallest();
      ScriptedWindow& first = *p.windows.front();
      first.desktopScale = 2;
      first.onResize();
      p.clock.fastForwardBy(3000);
      rowsAfter = tallest();
      p.onEndRequest();
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(rowsAfter, c.rowsAfterTheChange);
  }
}

// The exit box stays a second while the loop runs on: input then is dropped and nothing is
// drawn over the box; an end request in that second ends the run at once. Either way the
// file (removed while the saver ran) is written again before the hold begins.
TEST_F(SaverRunTest, TheExitBoxsSecondIsADeadlineOfTheLoop) {
  for (const bool endRequested : {false, true}) {
    SCOPED_TRACE(endRequested ? "end request in the hold" : "the hold runs out");
    platform.windows.clear();
    platform.quitAsked = false;
    writeSettings(
        {"0 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1", "endMusic", "endPictures"});
    int64_t closedAt = -1;
    platform.script = [&](ScriptedPlatform& p) {
      ScriptedWindow& w = *p.windows.front();
      const int64_t start = p.clock.nowMs();
      p.clock.fastForwardBy(500);
      std::filesystem::remove(path());
      w.input->message({msg::kLButtonDown, msg::pointParam(10, 10)});
      ASSERT_EQ(w.presents, 1);
      EXPECT_TRUE(std::filesystem::exists(path()));
      const auto pixels = [&w] {
        const Pixel* p = w.surface->nativeData();
        return std::vector<Pixel>(p, p + static_cast<size_t>(w.surface->width()) * w.surface->height());
      };
      const std::vector<Pixel> box = pixels();
      w.input->message({msg::kKeyDown, 0});
      p.clock.fastForwardBy(endRequested ? 300 : 999);
      EXPECT_FALSE(w.closed);
      EXPECT_FALSE(p.quitAsked);
      EXPECT_EQ(w.presents, 1);
      EXPECT_TRUE(pixels() == box) << "drawn over the box";
      if (endRequested)
        p.onEndRequest();
      else
        p.clock.runUntil([&] { return w.closed; }, 10);
      closedAt = p.clock.nowMs() - start;
    };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(platform.windows.front()->closed);
    EXPECT_TRUE(platform.quitAsked);
    EXPECT_EQ(closedAt, endRequested ? 800 : 1500);
    EXPECT_TRUE(std::filesystem::exists(path()));
  }
}

// A slide show with no picture it can show, drawing only (a locker or a daemon would start it
// again at once): the run goes on with the screen in the background colour, standing still
// (no timer ticking), the music playing, and the end rewrites the file as usual (the
// picture list as it was). Stand-alone the same list ends the program at once.
TEST_F(SaverRunTest, NothingToShowKeepsTheScreenWhileDrawingOnly) {
  const std::string damaged = dir.write("damaged.jpg", "not a picture").string();
  const std::string track = dir.write("a.wav", "x").string();
  const std::vector<std::string> lines{"1 0 1", "Fixedsys", "13 1",     "255 255 255", "0 128 0",    "0 0 90",
                                       "1 1 1", track,      "endMusic", damaged,       "endPictures"};
  writeSettings(lines);
  std::filesystem::last_write_time(path(),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
  const auto before = std::filesystem::last_write_time(path());
  bool ranOn = false;
  int ticks = 0;
  Color corner = 0;
  platform.script = [&](ScriptedPlatform& p) {
    // The picture search gives up on the damaged file off the UI thread: time for it.
    for (int i = 0; i < 100; ++i) p.clock.fastForwardBy(50);
    // Standing still: hardly a tick in two seconds (a set-up retried every millisecond
    // would tick 2000 times).
    p.clock.runUntil([&] { return ++ticks > 100; }, 2000);
    ranOn = true;
    Bitmap* surface = p.windows.front()->surface;
    if (surface) corner = surface->canvas().pixel(surface->width() - 1, surface->height() - 1);
    p.onEndRequest();
  };
  EXPECT_EQ(run(false), 0);
  EXPECT_TRUE(ranOn);
  EXPECT_LE(ticks, 100);
  EXPECT_EQ(corner, rgb(0, 0, 90));
  EXPECT_FALSE(platform.player.opened.empty());
  EXPECT_NE(std::filesystem::last_write_time(path()), before);
  EXPECT_EQ(dir.read("VeltraTarnith.dat").substr(dir.read("VeltraTarnith.dat").find(damaged)),
            damaged + "\r\nendPictures\r\n");

  writeSettings(lines);
  platform.windows.clear();
  ranOn = false;
  EXPECT_THROW(run(true), Terminated);
  EXPECT_FALSE(ranOn);
}

// Monitors that come and go while the saver runs: one plugged in gets a form on its new
// window as the others have; one unplugged takes only its own form along, and the saver runs
// on until it is asked to end.
TEST_F(SaverRunTest, ScreensComeAndGo) {
  writeSettings(
      {"0 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1", "endMusic", "endPictures"});
  platform.screens = 2;
  int addedWidth = -1;
  bool addedShown = false, mainClosedByUnplug = true;
  platform.script = [&](ScriptedPlatform& p) {
    ScriptedWindow& added = static_cast<ScriptedWindow&>(p.openWindow(2));
    p.onScreenAdded(added);
    addedShown = added.shown;
    addedWidth = added.surface ? added.surface->width() : -1;
    p.clock.fastForwardBy(1000);
    p.windows[1]->onGone();
    mainClosedByUnplug = p.windows.front()->closed;
    p.clock.fastForwardBy(1000);
    p.onEndRequest();
  };
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(addedShown);
  EXPECT_EQ(addedWidth, 320);
  EXPECT_FALSE(mainClosedByUnplug);
  EXPECT_TRUE(platform.windows.front()->closed);
}

}  // namespace
}  // namespace veltra::test
