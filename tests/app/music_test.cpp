// The music list of the running saver on the virtual clock, with a scripted player: the
// order of the tracks, files that vanish or cannot be played, the resume on the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace veltra {
namespace {

namespace fs = std::filesystem;
using test::FormFixture;
using Lines = std::vector<std::string>;

constexpr int kFrameMs = 50;  // the frame timer keeps a message coming at least this often

// A player whose tracks play on the virtual clock: from Play a track's position runs with
// virtual time up to its length. A test ends the open track at once with finish()
// (position := length). The files in `unplayable` open, like a damaged file does, but the
// first query after the Open finds them failed and closed; the files in `refused` make
// Open itself throw, as when the player cannot start at all.
class ScriptedPlayer : public MediaPlayer {
 public:
  VirtualClock* clock = nullptr;
  int64_t trackLength = 1000;
  std::set<std::string> unplayable;
  std::set<std::string> refused;
  std::vector<std::string> attempts;  // every file Open was asked for
  std::vector<std::string> opened;    // the files that opened
  std::vector<int64_t> openedAt;      // virtual time of each of those
  int queries = 0;                    // Position, Length and openFailed asked for

  void open() override {
    attempts.push_back(fileName);
    open_ = playing_ = failed_ = false;
    if (refused.count(fileName)) throw Error("cannot play " + fileName);
    open_ = true;
    position_ = 0;
    if (unplayable.count(fileName)) {
      failing_ = true;
      return;
    }
    opened.push_back(fileName);
    openedAt.push_back(clock->nowMs());
  }
  void play() override {
    requireOpen();
    if (playing_ || position_ == trackLength) return;
    playing_ = true;
    since_ = clock->nowMs() - position_;
  }
  void stop() override {
    requireOpen();
    position_ = position();
    playing_ = false;
  }
  int64_t position() override {
    ++queries;
    if (playing_) position_ = std::min(trackLength, clock->nowMs() - since_);
    return position_;
  }
  int64_t length() override {
    ++queries;
    requireOpen();
    return trackLength;
  }
  bool isOpen() const override { return open_; }
  bool openFailed() override {
    ++queries;
    if (failing_) {
      failing_ = false;
      failed_ = true;
      open_ = playing_ = false;
    }
    return failed_;
  }
  void finish() {
    position_ = trackLength;
    playing_ = false;
  }

 private:
  void requireOpen() const {
    if (!open_) throw Error("No MCI device open");
  }
  bool open_ = false, playing_ = false, failing_ = false, failed_ = false;
  int64_t position_ = 0, since_ = 0;
};

class MusicTest : public ::testing::Test {
 protected:
  MusicTest() { player.clock = &fx.clock; }

  // Track i (0 to 9) of the folder.
  std::string track(int i) const {
    std::string name = "t0.ogg";
    name[1] = static_cast<char>('0' + i);
    return (fx.dir.path() / name).string();
  }

  // Writes the tracks 0..count-1 and a settings file listing them, music on or off.
  void prepare(int count, bool music = true) {
    Lines lines{music ? "0 0 1" : "0 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1"};
    for (int i = 0; i < count; ++i) {
      fx.dir.write(fs::path(track(i)).filename().string(), "sound");
      lines.push_back(track(i));
    }
    lines.push_back("endMusic");
    lines.push_back("endPictures");
    fx.writeSettings(lines);
  }

  // What the input hook does first with every message the saver takes from its queue.
  void message() {
    fx.form->guarded([&] { fx.form->checkMusicEnd(); });
  }
  // `ms` of virtual time with a message every frame.
  void runFor(int64_t ms) {
    for (int64_t t = 0; t < ms; t += kFrameMs) {
      fx.clock.fastForwardBy(kFrameMs);
      message();
    }
  }

  // The tracks that opened, as list indexes (-1: not one of the tracks).
  std::vector<int> openedTracks() const {
    std::vector<int> out;
    for (const auto& f : player.opened) {
      int index = -1;
      for (int i = 0; i < 10; ++i)
        if (f == track(i)) index = i;
      out.push_back(index);
    }
    return out;
  }

  // The music section of the settings file on disk.
  Lines musicSection() const {
    Lines out;
    const std::string text = fx.dir.read("VeltraTarnith.dat");
    size_t start = 0;
    for (int line = 0; start < text.size(); ++line) {
      const size_t end = text.find("\r\n", start);
      const std::string l = text.substr(start, end - start);
      if (line >= 7) out.push_back(l);
      if (l == "endMusic" || end == std::string::npos) break;
      start = end + 2;
    }
    return out;
  }

  ScriptedPlayer player;
  FormFixture fx{&player};
};

// Each track follows the previous one at the first message after its end, and the list
// starts over after its last entry.
TEST_F(MusicTest, TracksPlayInTurnAndTheListWrapsAround) {
  prepare(3);
  fx.start(true);
  runFor(4500);
  EXPECT_EQ(openedTracks(), (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_EQ(player.openedAt, (std::vector<int64_t>{0, 1000, 2000, 3000, 4000}));
  EXPECT_EQ(fx.window.errorBoxes, Lines{});
}

TEST_F(MusicTest, FileDeletedWhileTheSaverRunsIsPassedOver) {
  prepare(3);
  fx.start(true);
  runFor(500);
  fs::remove(track(1));
  runFor(2000);
  EXPECT_EQ(openedTracks(), (std::vector<int>{0, 2, 0}));
}

TEST_F(MusicTest, SingleTrackPlaysAgainAndAgain) {
  prepare(1);
  fx.start(true);
  runFor(3500);
  EXPECT_EQ(openedTracks(), (std::vector<int>{0, 0, 0, 0}));
}

// The start opens one file and waits for nothing; the files that cannot be played are
// found out and passed over at the messages that follow.
TEST_F(MusicTest, StartBeginsWithTheFirstEntryThatPlays) {
  prepare(4);
  player.unplayable = {track(0), track(1)};
  fx.start(true);
  EXPECT_EQ(player.attempts, Lines{track(0)});
  runFor(3 * kFrameMs);
  EXPECT_EQ(openedTracks(), std::vector<int>{2});
  EXPECT_EQ(fx.form->music.musicIndex, 2);
}

// However many files cannot be played, a message opens at most one of them, and the track
// that plays is the one a waiting Open would have found, at the start and on the way round.
TEST_F(MusicTest, EachMessageOpensAtMostOneFile) {
  constexpr int kBad = 8;
  prepare(kBad + 1);
  for (int i = 0; i < kBad; ++i) player.unplayable.insert(track(i));
  player.trackLength = 2000;
  fx.start(true);
  size_t attempts = player.attempts.size();
  EXPECT_EQ(attempts, 1u);
  for (int m = 0; m < 3 * (kBad + 1) + 40; ++m) {
    runFor(kFrameMs);
    EXPECT_LE(player.attempts.size(), attempts + 1) << "message " << m;
    attempts = player.attempts.size();
  }
  EXPECT_EQ(openedTracks(), (std::vector<int>{kBad, kBad}));
  EXPECT_EQ(fx.form->music.musicIndex, kBad);
  EXPECT_EQ(player.attempts.size(), 2u * (kBad + 1));
}

// A file the player cannot even start on is passed over within the same message.
TEST_F(MusicTest, FilesRefusedAtOpenArePassedOverAtOnce) {
  prepare(3);
  player.refused = {track(0), track(1)};
  fx.start(true);
  EXPECT_EQ(openedTracks(), std::vector<int>{2});
  EXPECT_EQ(fx.window.errorBoxes, Lines{});
}

// A damaged file is passed over like a missing one, on the way round too, and no error
// box appears over the saver.
TEST_F(MusicTest, FilesThatCannotBePlayedArePassedOver) {
  prepare(3);
  player.unplayable = {track(0), track(2)};
  fx.start(true);
  runFor(2500);
  EXPECT_EQ(openedTracks(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(player.attempts,
            (Lines{track(0), track(1), track(2), track(0), track(1), track(2), track(0), track(1)}));
  EXPECT_EQ(fx.window.errorBoxes, Lines{});
}

// When the list runs dry the music stops after one pass; the saver goes on, and the list
// is written back in its order.
TEST_F(MusicTest, AllFilesGoneStopsTheMusicAndTheSaverRunsOn) {
  prepare(3);
  fx.start(true);
  runFor(1500);  // track 1 plays
  for (int i = 0; i < 3; ++i) fs::remove(track(i));
  runFor(1000);
  EXPECT_EQ(openedTracks(), (std::vector<int>{0, 1}));
  const int queries = player.queries;
  runFor(1000);
  EXPECT_EQ(player.queries, queries) << "a stopped list must cost nothing per message";
  EXPECT_EQ(fx.window.errorBoxes, Lines{});

  fx.form->Close();
  EXPECT_EQ(musicSection(), (Lines{track(0), track(1), track(2), "endMusic"}));
}

TEST_F(MusicTest, NothingPlayableAtStartLeavesTheMusicOffWithoutErrors) {
  prepare(2);
  player.unplayable = {track(0), track(1)};
  fx.start(true);
  runFor(1000);
  EXPECT_EQ(player.opened, Lines{});
  EXPECT_EQ(player.attempts, (Lines{track(0), track(1)}));
  EXPECT_EQ(fx.window.errorBoxes, Lines{});
  EXPECT_EQ(fx.form->music.musicIndex, 2) << "rests on the marker";
  fx.form->Close();
  EXPECT_EQ(musicSection(), (Lines{track(0), track(1), "endMusic"}));
}

// The marker closes the list; a file that happens to carry its name is never played.
TEST_F(MusicTest, TheMarkerIsNeverPlayed) {
  test::TempDir cwd;
  const fs::path previous = fs::current_path();
  fs::current_path(cwd.path());
  cwd.write("endMusic", "sound");
  prepare(1);
  player.unplayable = {track(0)};
  fx.start(true);
  runFor(500);
  fs::current_path(previous);
  EXPECT_EQ(player.attempts, Lines{track(0)});
}

// Closing while the third of four tracks plays writes the list from that track on, and the
// next run starts with it.
TEST_F(MusicTest, NextRunResumesWithTheTrackPlayingAtExit) {
  prepare(4);
  fx.start(true);
  runFor(2500);
  ASSERT_EQ(openedTracks(), (std::vector<int>{0, 1, 2}));
  fx.form->Close();
  EXPECT_EQ(musicSection(), (Lines{track(2), track(3), track(0), track(1), "endMusic"}));

  ScriptedPlayer next;
  next.clock = &fx.clock;
  TForm1 run2(Host{fx.window, fx.clock, next}, fx.dir.dir());
  run2.guarded([&] { run2.FormCreate(true); });
  EXPECT_EQ(next.opened, Lines{track(2)});
  EXPECT_EQ(run2.music.musicIndex, 0);
}

TEST_F(MusicTest, MusicOffOpensNothing) {
  prepare(3, false);
  fx.start(true);
  runFor(3000);
  EXPECT_EQ(player.attempts, Lines{});
  EXPECT_EQ(player.queries, 0);
  fx.form->Close();
  EXPECT_EQ(musicSection(), (Lines{track(0), track(1), track(2), "endMusic"}));
}

TEST_F(MusicTest, TheDialogPlaysNothing) {
  prepare(3);
  fx.start(false);
  fx.clock.fastForwardBy(1000);
  EXPECT_EQ(player.attempts, Lines{});
}

}  // namespace
}  // namespace veltra
