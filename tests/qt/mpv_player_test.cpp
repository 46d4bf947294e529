// The libmpv player on the null audio output, on short tracks made here.
#include "host/mpv/mpv_player.h"
#include "host/qt/qt_mpv_player.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "host/error.h"
#include "test_support.h"

namespace veltra {
namespace {

using Clock = std::chrono::steady_clock;
using test::TempDir;

int64_t msSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A mono 16-bit sine of the given length, 44100 samples a second.
std::string wavBytes(int ms) {
  const uint32_t rate = 44100, samples = rate * ms / 1000, dataBytes = samples * 2;
  std::string out;
  auto put = [&out](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  out += "RIFF";
  put(36 + dataBytes, 4);
  out += "WAVEfmt ";
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
  out += "data";
  put(dataBytes, 4);
  for (uint32_t i = 0; i < samples; ++i)
    put(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))), 2);
  return out;
}

std::string errorText(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

// Asks for position and length the way the input watch does, every `periodMs`, until they
// are equal or `limitMs` has passed; no event loop runs meanwhile. The milliseconds it took.
int64_t waitForEnd(MpvPlayerCore& player, int periodMs, int limitMs) {
  const auto start = Clock::now();
  while (player.position() != player.length()) {
    if (msSince(start) > limitMs) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
  }
  return msSince(start);
}

// Asks the way the music does until the file of the last Open has loaded or failed, at
// most `limitMs`; true when it loaded.
bool waitForLoad(MpvPlayerCore& player, int limitMs = 5000) {
  const auto start = Clock::now();
  while (!player.openFailed() && !player.loaded() && msSince(start) < limitMs) {
    player.position();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return player.loaded();
}

// Opens the player's file and waits until it has loaded; false when it failed.
bool openAndLoad(MpvPlayerCore& player) {
  player.open();
  return waitForLoad(player);
}

class MpvPlayerTest : public ::testing::Test {
 protected:
  static MpvPlayer::Options fast() { return {"null", true, 10000}; }
  static MpvPlayer::Options realTime() { return {"null", false, 10000}; }
  std::string wav(const std::string& name, int ms) const { return dir.write(name, wavBytes(ms)).string(); }

  TempDir dir;
};

TEST_F(MpvPlayerTest, BeforeOpenPositionIsZeroAndTheRestFails) {
  MpvPlayer player(fast());
  EXPECT_FALSE(player.isOpen());
  EXPECT_EQ(player.position(), 0);
  EXPECT_EQ(errorText([&] { player.length(); }), "No MCI device open");
  EXPECT_EQ(errorText([&] { player.play(); }), "No MCI device open");
  EXPECT_EQ(errorText([&] { player.stop(); }), "No MCI device open");
}

TEST_F(MpvPlayerTest, OpenKnowsTheLengthAndWaitsForPlay) {
  MpvPlayer player(realTime());
  player.fileName = wav("a.wav", 200);
  player.open();
  EXPECT_TRUE(player.isOpen());
  ASSERT_TRUE(waitForLoad(player));
  EXPECT_EQ(player.length(), 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(player.position(), 0) << "an opened track stays put until Play";
}

// The end is seen by the first query after it, with no event loop turning in between, so
// a hook asking at every message notices it within one frame. Never before the sound ran out.
TEST_F(MpvPlayerTest, EndIsSeenByTheFirstQueryAfterItAndNotBefore) {
  MpvPlayer player(realTime());
  player.fileName = wav("a.wav", 600);
  ASSERT_TRUE(openAndLoad(player));
  player.play();
  const auto start = Clock::now();
  int64_t last = 0;
  while (player.position() != player.length()) {
    const int64_t position = player.position();
    ASSERT_GE(position, last) << "position went back";
    ASSERT_LT(position, player.length());
    last = position;
    ASSERT_LT(msSince(start), 5000) << "the end never came";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const int64_t took = msSince(start);
  EXPECT_GE(took, 590) << "ended before the track had played";
  std::printf("[ figures  ] a 600 ms track ended after %lld ms; last position before it %lld ms\n",
              static_cast<long long>(took), static_cast<long long>(last));
  EXPECT_EQ(player.position(), player.length()) << "the end stays until the next Open";
}

TEST_F(MpvPlayerTest, StopHoldsThePositionAndPlayGoesOn) {
  MpvPlayer player(realTime());
  // Long enough to be stopped before mpv has read it all.
  player.fileName = wav("a.wav", 2000);
  player.open();
  player.play();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  player.stop();
  // The last position mpv reported before the pause may come in a little later.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int64_t held = player.position();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(player.position(), held);
  EXPECT_LT(held, player.length());
  player.play();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_GT(player.position(), held);
}

// One core plays track after track; an Open in the middle of a track replaces it, and the
// end of the replaced track is not taken for the end of the new one.
TEST_F(MpvPlayerTest, ReopeningPlaysEachTrackToItsOwnEnd) {
  MpvPlayer player(realTime());
  player.fileName = wav("a.wav", 200);
  player.open();
  player.play();
  ASSERT_GE(waitForEnd(player, 5, 5000), 0);

  player.fileName = wav("b.wav", 1000);
  player.open();
  player.play();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  player.fileName = wav("c.wav", 300);
  ASSERT_TRUE(openAndLoad(player));
  EXPECT_EQ(player.length(), 300);
  EXPECT_LT(player.position(), 100);
  player.play();
  const int64_t took = waitForEnd(player, 5, 5000);
  EXPECT_GE(took, 290);
}

// A file with no sound at all opens and is at its end at once, each time it is played.
TEST_F(MpvPlayerTest, TrackWithoutSamplesEndsAtOnce) {
  MpvPlayer player(realTime());
  player.fileName = wav("silent.wav", 0);
  for (int round = 0; round < 5; ++round) {
    player.open();
    player.play();
    EXPECT_GE(waitForEnd(player, 1, 5000), 0);
  }
}

// With the event loop turning, mpv's wake-ups drain its events on this thread; drains still
// queued when the player goes must not run after it.
TEST_F(MpvPlayerTest, QueuedDrainsDieWithThePlayer) {
  const std::string track = wav("a.wav", 200);
  for (int round = 0; round < 3; ++round) {
    auto player = std::make_unique<QtMpvPlayer>(fast());
    player->fileName = track;
    ASSERT_TRUE(openAndLoad(*player));
    player->play();
    const auto start = Clock::now();
    while (msSince(start) < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(player->position(), player->length());
    player->open();
    player->play();
    player.reset();
    QCoreApplication::processEvents();
  }
}

// What becomes of files it cannot play: Open returns, the failure shows at a later query
// with the file's name and a reason, no track stays open, and the player plays the next
// good file as if nothing had happened.
TEST_F(MpvPlayerTest, FilesThatCannotBePlayedFailToOpen) {
  std::string noise(4000, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
  const std::string good = wav("good.wav", 200);
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing", (dir.path() / "missing.wav").string()},
      {"noise", dir.write("noise.mp3", noise).string()},
      {"text", dir.write("notes.wav", "just some words\n").string()},
      {"empty", dir.write("empty.ogg", "").string()},
      {"playlist", dir.write("list.m3u", good + "\n").string()},
      {"folder", dir.path().string()},
  };
  MpvPlayer player(fast());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player.fileName = good;
    player.open();
    player.play();
    player.fileName = c.path;
    player.open();
    EXPECT_FALSE(waitForLoad(player));
    EXPECT_TRUE(player.openFailed());
    const std::string error = player.openError();
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_FALSE(player.isOpen());
    EXPECT_EQ(player.position(), 0);
    EXPECT_EQ(errorText([&] { player.length(); }), "No MCI device open");
  }
  player.fileName = good;
  player.open();
  player.play();
  EXPECT_GE(waitForEnd(player, 2, 5000), 0);
}

// A listening TCP socket on 127.0.0.1 that never accepts: a connection attempt stays in
// its queue, so connections() tells whether anyone came.
class Listener {
 public:
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), size) != 0 || listen(fd_, 16) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
      return;
    port_ = ntohs(addr.sin_port);
  }
  ~Listener() {
    if (fd_ >= 0) close(fd_);
  }
  int port() const { return port_; }
  std::string url(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
  }
  int connections() {
    int count = 0;
    for (int c; (c = accept(fd_, nullptr, nullptr)) >= 0; ++count) close(c);
    return count;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Files that name an address: a playlist of any kind (also under an audio file's name),
// an mpv EDL file, a cue sheet. None is followed: each cannot be played, nothing connects,
// and a real track plays on after them.
TEST_F(MpvPlayerTest, FilesNamingAnAddressAreNotFollowed) {
  Listener listener;
  ASSERT_NE(listener.port(), 0);
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"list.m3u", listener.url("m3u.mp3") + "\n"},
      {"ext.m3u", "#EXTM3U\n#EXTINF:1,x\n" + listener.url("ext.mp3") + "\n"},
      {"list.pls", "[playlist]\nFile1=" + listener.url("pls.mp3") + "\nNumberOfEntries=1\n"},
      {"list.edl", "# mpv EDL v0\n" + listener.url("edl.mp3") + "\n"},
      {"m3u.mp3", listener.url("fake.mp3") + "\n"},
      {"pls.mp3", "[playlist]\nFile1=" + listener.url("plsmp3.mp3") + "\n"},
      {"hls.mp3",
       "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + listener.url("hls.ts") + "\n#EXT-X-ENDLIST\n"},
      {"link.mp3", "[InternetShortcut]\nURL=" + listener.url("link.mp3") + "\n"},
      {"ref.mp3", "[Reference]\nRef1=" + listener.url("ref.mp3") + "\n"},
      {"list.cue",
       "FILE \"" + listener.url("cue.wav") + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"},
      {"concat.mp3", "ffconcat version 1.0\nfile '" + listener.url("concat.mp3") + "'\n"},
  };
  MpvPlayer player(fast());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player.fileName = dir.write(c.name, c.text).string();
    player.open();
    player.play();
    EXPECT_FALSE(waitForLoad(player));
    EXPECT_FALSE(player.isOpen());
  }
  player.fileName = wav("good.wav", 300);
  ASSERT_TRUE(openAndLoad(player));
  player.play();
  EXPECT_GE(waitForEnd(player, 2, 5000), 0);
  EXPECT_EQ(listener.connections(), 0);
}

// A file still loading when its time is up cannot be played: the music never waits on one
// for good (with no time at all, even a good file is one).
TEST_F(MpvPlayerTest, FileStillLoadingWhenItsTimeIsUpCannotBePlayed) {
  MpvPlayer player({"null", true, 0});
  player.fileName = wav("a.wav", 200);
  player.open();
  EXPECT_TRUE(player.openFailed());
  EXPECT_NE(player.openError().find("it took too long to open"), std::string::npos) << player.openError();
  EXPECT_FALSE(player.isOpen());
}

// Runs a command line quietly; true when it succeeded.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The formats a user may put in the list, made by sox and ffmpeg: each opens with its
// length and plays to its end; a video file plays its sound.
TEST_F(MpvPlayerTest, CommonFormatsPlayToTheirEnd) {
  const std::string tone = "-f lavfi -i sine=frequency=440:duration=0.3";
  const struct {
    const char* name;
    std::string command;  // %s: the output path
  } formats[] = {
      {"t.ogg", "sox -n -r 44100 -c 2 %s synth 0.3 sine 440"},
      {"t.mp3", "ffmpeg -y " + tone + " -c:a libmp3lame %s"},
      {"t.flac", "sox -n -r 44100 -c 1 %s synth 0.3 sine 440"},
      {"t.aiff", "sox -n -r 22050 -c 1 %s synth 0.3 sine 440"},
      {"t.au", "sox -n -r 8000 -c 1 %s synth 0.3 sine 440"},
      {"t.opus", "ffmpeg -y " + tone + " -c:a libopus %s"},
      {"t.m4a", "ffmpeg -y " + tone + " -c:a aac %s"},
      {"t.wma", "ffmpeg -y " + tone + " -c:a wmav2 %s"},
      {"t.mp4",
       "ffmpeg -y " + tone + " -f lavfi -i testsrc=size=64x48:rate=10:duration=0.3 -c:a aac -c:v mpeg4 %s"},
      {"t.avi", "ffmpeg -y " + tone +
                    " -f lavfi -i testsrc=size=64x48:rate=10:duration=0.3 -c:a pcm_s16le -c:v mpeg4 %s"},
  };
  MpvPlayer player(fast());
  for (const auto& f : formats) {
    SCOPED_TRACE(f.name);
    const std::string path = (dir.path() / f.name).string();
    std::string command = f.command;
    command.replace(command.find("%s"), 2, path);
    ASSERT_TRUE(run(command)) << command;
    player.fileName = path;
    ASSERT_TRUE(openAndLoad(player));
    // Encoders pad the start and the end by some milliseconds.
    EXPECT_NEAR(static_cast<double>(player.length()), 300, 60);
    player.play();
    EXPECT_GE(waitForEnd(player, 2, 5000), 0);
  }
}

TEST_F(MpvPlayerTest, VideoWithoutSoundIsNotATrack) {
  const std::string path = (dir.path() / "silent.mp4").string();
  ASSERT_TRUE(run("ffmpeg -y -f lavfi -i testsrc=size=64x48:rate=10:duration=0.5 -c:v mpeg4 " + path));
  MpvPlayer player(fast());
  player.fileName = path;
  EXPECT_FALSE(openAndLoad(player));
  EXPECT_TRUE(player.openFailed());
  EXPECT_FALSE(player.isOpen());
}

}  // namespace
}  // namespace veltra
