// The input watch of the running saver: which messages end it, and the exit sequence
// (the box, the pause with the box on the screen, the close) on the virtual clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "app/form_messages.h"
#include "test_support.h"

namespace veltra {
namespace {

// A window-system message no host hands on as input: a repaint.
constexpr uint32_t kPaintMessage = 0x000F;

using test::FakeWindow;
using test::FormFixture;

constexpr Color kOutside = rgb(255, 0, 255);  // what the window showed before the box
constexpr Color kBack = rgb(10, 20, 30);
constexpr Color kFont = rgb(200, 100, 50);

// A copy of the window's pixels at one moment.
struct Snapshot {
  int width = 0, height = 0;
  std::vector<Pixel> pixels;
  Color at(int x, int y) const { return fromNative(pixels[static_cast<size_t>(y) * width + x]); }
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshotOf(const Bitmap& b) {
  Snapshot s{b.width(), b.height(), {}};
  s.pixels.assign(b.nativeData(), b.nativeData() + static_cast<size_t>(b.width()) * b.height());
  return s;
}

// Logs the order of what the exit asks of the window, with the pixels it showed.
class LoggingWindow : public FakeWindow {
 public:
  using FakeWindow::FakeWindow;
  const TForm1* form = nullptr;
  std::vector<std::string> log;
  std::vector<Snapshot> presented;
  std::vector<Snapshot> atClose;

  void present(const Bitmap& surface) override {
    FakeWindow::present(surface);
    log.push_back("present");
    presented.push_back(snapshotOf(surface));
  }
  void closeWindow(int holdMs) override {
    FakeWindow::closeWindow(holdMs);
    log.push_back("close, held " + std::to_string(holdMs));
    atClose.push_back(snapshotOf(const_cast<TForm1*>(form)->windowSurface()));
  }
  void errorBox(const std::string& text) override {
    FakeWindow::errorBox(text);
    log.push_back("error " + text);
  }
};

// A running saver with the start pointer at (100, 100) and a window painted kOutside. The
// small default screen keeps the tables fast; the geometry tests choose real sizes.
struct WatchFixture {
  VirtualClock clock;
  LoggingWindow window{clock};
  NullMediaPlayer nullPlayer;
  test::TempDir dir;
  std::unique_ptr<TForm1> form;

  explicit WatchFixture(Size screen = {320, 240}, MediaPlayer* player = nullptr) {
    window.screen = screen;
    form = std::make_unique<TForm1>(Host{window, clock, player ? *player : nullPlayer}, dir.dir());
    window.form = form.get();
    form->guarded([&] { form->FormCreate(true); });
    form->guarded([&] { form->FormShow(); });
    form->run.settings.backColor = kBack;
    form->run.settings.fontColor = kFont;
    Canvas& c = form->canvas();
    c.brushColor = kOutside;
    c.fillRect(0, 0, screen.width, screen.height);
    window.log.clear();
  }

  // Passes one message through the hook as the host does.
  void send(uint32_t id, uint32_t lParam = 0) {
    form->guarded([&] { form->deactivateScrSaver(Message{id, lParam}); });
  }
  void moveTo(int x, int y) { send(msg::kMouseMove, msg::pointParam(x, y)); }
  int exits() const { return static_cast<int>(window.atClose.size()); }
};

TEST(InputWatch, PointerMovesEndTheSaverOnlyBeyondFivePixelsFromTheStart) {
  struct Case {
    const char* name;
    std::vector<Point> moves;  // offsets from the start position (100, 100)
    int endsAt;                // 1-based move that ends the saver, 0 for none
  };
  const std::vector<Case> cases = {
      {"5 right and 5 down", {{5, 5}}, 0},
      {"5 left and 5 up", {{-5, -5}}, 0},
      {"6 right", {{6, 0}}, 1},
      {"6 left", {{-6, 0}}, 1},
      {"6 down", {{0, 6}}, 1},
      {"6 up", {{0, -6}}, 1},
      {"6 on both axes", {{6, 6}}, 1},
      {"steps of 3 to the right", {{3, 0}, {6, 0}, {9, 0}}, 2},
      {"steps of 3 to the left", {{-3, 0}, {-6, 0}, {-9, 0}}, 2},
      {"steps of 3 upwards", {{0, -3}, {0, -6}, {0, -9}}, 2},
      {"steps of 3 downwards", {{0, 3}, {0, 6}, {0, 9}}, 2},
      {"back and forth within 5", {{5, 0}, {-5, 0}, {0, 5}, {0, -5}, {5, -5}, {-5, 5}, {0, 0}}, 0},
      {"many small moves, then 6", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {5, 6}}, 6},
  };
  for (const Case& c : cases) {
    WatchFixture f;
    int endedAt = 0;
    for (size_t i = 0; i < c.moves.size() && !endedAt; ++i) {
      f.moveTo(100 + c.moves[i].x, 100 + c.moves[i].y);
      if (f.exits()) endedAt = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(endedAt, c.endsAt) << c.name;
  }
}

TEST(InputWatch, SmallMovesNeverAddUpWhileTheyStayNearTheStart) {
  WatchFixture f;
  for (int i = 0; i < 500; ++i) f.moveTo(100 + (i % 11) - 5, 100 + (i % 7) - 3);
  EXPECT_EQ(f.exits(), 0);
  EXPECT_FALSE(f.form->session.closing());
}

TEST(InputWatch, PointerHalvesAreReadAsUnsigned16BitNumbers) {
  WatchFixture f;
  f.form->inputWatch.startCursor = {2, 0};
  // A pointer at x = -1 arrives as 65535 in the low half: far from 2.
  f.moveTo(-1, 0);
  EXPECT_EQ(f.exits(), 1);

  WatchFixture g;
  g.form->inputWatch.startCursor = {65533, 65535};
  g.moveTo(-1, -1);  // 65535, 65535: within 5 of the start
  EXPECT_EQ(g.exits(), 0);
}

TEST(InputWatch, WhichMessagesEndTheSaver) {
  const uint32_t far = msg::pointParam(500, 500);
  struct Case {
    const char* name;
    uint32_t id;
    bool ends;
  };
  const Case cases[] = {
      {"key down", msg::kKeyDown, true},
      {"key up", msg::kKeyUp, true},
      {"system key down", msg::kSysKeyDown, true},
      {"system key up", msg::kSysKeyUp, true},
      {"activate", msg::kActivate, true},
      {"non-client activate", msg::kNcActivate, true},
      {"application activate", msg::kActivateApp, true},
      {"left button down", msg::kLButtonDown, true},
      {"right button down", msg::kRButtonDown, true},
      {"middle button down", msg::kMButtonDown, true},
      {"left button up", msg::kLButtonUp, false},
      {"right button up", msg::kRButtonUp, false},
      {"middle button up", msg::kMButtonUp, false},
      {"left double click", msg::kLButtonDblClk, false},
      {"wheel", msg::kMouseWheel, false},
      {"timer", msg::kTimer, false},
      {"paint", kPaintMessage, false},
      {"no message", 0, false},
  };
  for (const Case& c : cases) {
    WatchFixture f;
    // Buttons carry a far pointer position: only a movement is measured.
    f.send(c.id, far);
    EXPECT_EQ(f.exits(), c.ends ? 1 : 0) << c.name;
    EXPECT_EQ(f.form->session.closing(), c.ends) << c.name;
  }
}

TEST(ExitSequence, BoxAndTextGeometryFollowTheClientSize) {
  struct Case {
    Size client;
    int fontHeight;
    int left, top, right, bottom;  // the rectangle, right and bottom exclusive
    int textX, textY;
  };
  // Courier New is Liberation Mono here: 10 pixels a character at cell height 19,
  // 8 at 16, 14 at 27.
  const Case cases[] = {
      {{1024, 768}, 19, 437, 370, 587, 398, 447, 374},   {{800, 600}, 16, 340, 288, 460, 312, 348, 292},
      {{960, 640}, 16, 420, 308, 540, 332, 428, 312},    {{1366, 768}, 19, 608, 370, 758, 398, 618, 374},
      {{1920, 1080}, 27, 855, 520, 1065, 560, 869, 526},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.client.width) + "x" + std::to_string(c.client.height));
    WatchFixture f(c.client);
    f.send(msg::kKeyDown);
    ASSERT_EQ(f.window.presented.size(), 1u);
    const Snapshot& shot = f.window.presented[0];

    const Font& font = f.form->canvas().font;
    EXPECT_EQ(font.name, "Courier New");
    EXPECT_EQ(font.height, c.fontHeight);
    EXPECT_EQ(font.style, kBold);
    EXPECT_EQ(font.color, kFont);

    // The outline in the font colour, the inside in the background colour, nothing outside.
    const int midX = c.client.width / 2;
    for (int x : {c.left, c.right - 1}) EXPECT_EQ(shot.at(x, c.top + 2), kFont) << x;
    for (int y : {c.top, c.bottom - 1}) EXPECT_EQ(shot.at(c.left + 2, y), kFont) << y;
    EXPECT_EQ(shot.at(c.left - 1, c.top + 2), kOutside);
    EXPECT_EQ(shot.at(c.right, c.top + 2), kOutside);
    EXPECT_EQ(shot.at(midX, c.top - 1), kOutside);
    EXPECT_EQ(shot.at(midX, c.bottom), kOutside);
    EXPECT_EQ(shot.at(c.left + 1, c.top + 1), kBack);
    EXPECT_EQ(shot.at(c.right - 2, c.bottom - 2), kBack);

    // Inside the outline only the text's cell holds the font colour, and it does.
    int minX = INT32_MAX, maxX = -1, minY = INT32_MAX, maxY = -1;
    for (int y = c.top + 1; y < c.bottom - 1; ++y)
      for (int x = c.left + 1; x < c.right - 1; ++x) {
        const Color p = shot.at(x, y);
        EXPECT_NE(p, kOutside) << x << "," << y;
        if (p != kBack) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
      }
    ASSERT_GE(maxX, 0) << "no text drawn";
    const int textWidth = 13 * (c.right - c.left) / 15;  // "SYSTEM FAILED" of "RSYSTEM FAILEDR"
    EXPECT_GE(minX, c.textX);
    EXPECT_LT(maxX, c.textX + textWidth);
    EXPECT_GE(minY, c.textY);
    EXPECT_LT(maxY, c.textY + c.fontHeight);
    // "S" starts at the cell's left edge within a few pixels; the text is centred.
    EXPECT_LE(minX - c.textX, 3);
    EXPECT_LE(c.textX + textWidth - 1 - maxX, 3);
  }
}

TEST(ExitSequence, BoxIsOnTheScreenForTheWholePauseThenTheWindowCloses) {
  WatchFixture f({1024, 768});
  f.send(msg::kLButtonDown, msg::pointParam(100, 100));
  EXPECT_EQ(f.window.log, (std::vector<std::string>{"present", "close, held 1000"}));
  EXPECT_EQ(f.clock.sleptMs(), 1000);
  // Nothing drew between the present and the close.
  ASSERT_EQ(f.window.atClose.size(), 1u);
  EXPECT_EQ(f.window.presented[0], f.window.atClose[0]);
  EXPECT_EQ(f.window.presented[0].at(437, 370), kFont);
}

TEST(ExitSequence, SetsClosingAndThePhaseTimerStopsItself) {
  WatchFixture f;
  f.clock.fastForwardBy(200);
  EXPECT_FALSE(f.form->session.closing());
  f.send(msg::kKeyUp);
  EXPECT_TRUE(f.form->session.closing());
  EXPECT_TRUE(f.form->dopTimer.enabled());
  EXPECT_EQ(f.form->dopTimer.interval(), 1);
  f.clock.fastForwardBy(1);
  EXPECT_FALSE(f.form->dopTimer.enabled());
  f.clock.fastForwardBy(10000);
  EXPECT_FALSE(f.form->dopTimer.enabled());
  EXPECT_TRUE(f.form->session.closing());
}

TEST(ExitSequence, ASecondQualifyingMessageRunsTheWholeSequenceAgain) {
  WatchFixture f;
  f.send(msg::kKeyDown);
  const std::string afterFirst = f.dir.read("VeltraTarnith.dat");
  f.send(msg::kTimer);
  f.send(msg::kLButtonUp);
  EXPECT_EQ(f.exits(), 1);
  f.send(msg::kKeyUp);
  EXPECT_EQ(f.window.log,
            (std::vector<std::string>{"present", "close, held 1000", "present", "close, held 1000"}));
  EXPECT_EQ(f.clock.sleptMs(), 2000);
  EXPECT_EQ(f.window.presented[0], f.window.presented[1]);
  EXPECT_EQ(f.dir.read("VeltraTarnith.dat"), afterFirst);
}

TEST(ExitSequence, AFailedRewriteShowsItsErrorAndTheWindowStillCloses) {
  WatchFixture f;
  const std::filesystem::path file = f.form->settingsPath();
  ASSERT_TRUE(std::filesystem::exists(file)) << "the start wrote no settings file";
  // The settings file turned into a folder: the rewrite cannot read it.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  f.send(msg::kKeyDown);
  ASSERT_EQ(f.window.log.size(), 3u);
  EXPECT_EQ(f.window.log[0], "present");
  EXPECT_EQ(f.window.log[1].rfind("error ", 0), 0u) << f.window.log[1];
  EXPECT_EQ(f.window.log[2], "close, held 1000");
}

// A player with an open track that has not ended; it counts the status queries, or fails
// them with the media system's error.
class PollCountingPlayer : public NullMediaPlayer {
 public:
  int queries = 0;
  bool failing = false;
  bool isOpen() const override { return true; }
  int64_t position() override {
    ++queries;
    if (failing) throw Error("No MCI device open");
    return 0;
  }
  int64_t length() override {
    ++queries;
    return 1000;
  }
};

TEST(InputWatch, MusicCheckComesFirstForEveryMessageWhenMusicIsOn) {
  for (const bool music : {false, true}) {
    PollCountingPlayer player;
    WatchFixture f({320, 240}, &player);
    f.form->run.settings.musicEnabled = music;
    for (uint32_t id : {msg::kTimer, kPaintMessage, msg::kMouseMove, msg::kLButtonUp}) f.send(id, 0x00640064);
    EXPECT_EQ(player.queries, music ? 8 : 0) << music;
    EXPECT_EQ(f.exits(), 0);
  }
}

TEST(InputWatch, AFailingMusicCheckEndsTheCallBeforeTheInputTest) {
  PollCountingPlayer player;
  WatchFixture f({320, 240}, &player);
  f.form->run.settings.musicEnabled = true;
  player.failing = true;
  f.send(msg::kKeyDown);
  EXPECT_EQ(f.window.errorBoxes, (std::vector<std::string>{"No MCI device open"}));
  EXPECT_EQ(f.exits(), 0);
  EXPECT_FALSE(f.form->session.closing());
  player.failing = false;
  f.send(msg::kKeyDown);
  EXPECT_EQ(f.exits(), 1);
}

ino_t inodeOf(const std::string& path) {
  struct stat st = {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// What a host's messages do in each way the form runs: only the stand-alone saver's input
// watch ends it; under a daemon the music still moves on; a close from outside rewrites the
// settings in every saver mode.
TEST(FormMessages, EachModeHandsOnWhatItShould) {
  using Mode = FormMessages::Mode;
  struct Case {
    Mode mode;
    int exits, musicQueries;
  };
  for (const Case& c : {Case{Mode::InputWatch, 1, 4}, Case{Mode::MusicOnly, 0, 4}, Case{Mode::None, 0, 0}}) {
    PollCountingPlayer player;
    WatchFixture f({320, 240}, &player);
    f.form->run.settings.musicEnabled = true;
    FormMessages messages(*f.form, c.mode);
    const ino_t before = inodeOf(f.form->settingsPath());
    messages.message({msg::kClose, 0});
    EXPECT_NE(inodeOf(f.form->settingsPath()), before) << static_cast<int>(c.mode);  // written anew

    messages.message({msg::kTimer, 0});
    messages.message({msg::kKeyDown, 0});
    EXPECT_EQ(f.exits(), c.exits) << static_cast<int>(c.mode);
    EXPECT_EQ(player.queries, c.musicQueries) << static_cast<int>(c.mode);
  }
}

}  // namespace
}  // namespace veltra
