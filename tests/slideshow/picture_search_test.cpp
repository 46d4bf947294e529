// The walk to the next picture with loads on worker threads: loads that block are waited for
// only a bounded time, passed over once they hang, and never started twice while they hang.
#include "slideshow/picture_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "show_fixture.h"

namespace veltra::test {
namespace {

// Entries load by their names: "good<N>" gives a 1 x 1 picture of colour N, "slow<N>" the
// same once released, "hang" blocks until released and is then damaged; anything else is
// missing. Every wait is bounded: the test releases everything when it ends.
class FakeLoads {
 public:
  ~FakeLoads() { release(); }
  PictureSearch::EntryLoader loader() {
    return [this](const std::string& entry, PictureBuffer& out, Size, PictureSize) {
      std::unique_lock<std::mutex> hold(lock_);
      ++calls_[entry];
      if (entry.starts_with("hang") || entry.starts_with("slow")) {
        changed_.wait(hold, [&] { return released_; });
        ++finished_;
        changed_.notify_all();
        if (entry.starts_with("hang")) return false;
      }
      if (!entry.starts_with("good") && !entry.starts_with("slow")) return false;
      out.resize(1, 1);
      out.row(0)[0] = pixelOf(0xFF000000u | static_cast<uint32_t>(entry.back() - '0'));
      return true;
    };
  }
  void release() {
    std::lock_guard<std::mutex> hold(lock_);
    released_ = true;
    changed_.notify_all();
  }
  // Waits (at most 10 s) until n blocked loads have ended.
  bool waitFinished(int n) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return finished_ >= n; });
  }
  int calls(const std::string& entry) {
    std::lock_guard<std::mutex> hold(lock_);
    return calls_[entry];
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool released_ = false;
  int finished_ = 0;
  std::map<std::string, int> calls_;
};

// What a walk reads and moves: the list, the entry it stands at, and whether a picture was shown.
struct Walk {
  PathList picturesBox{kPicturesMarker};
  uint16_t pictureIndex = 0;
  bool pictureShown = false;
};

void setList(Walk& s, std::vector<std::string> entries) {
  entries.emplace_back("endPictures");
  s.picturesBox.assign(std::move(entries));
}

constexpr Size kScreen{64, 48};
using Result = PictureSearch::Result;

TEST(PictureSearch, HungLoadIsWaitedForBoundedlyThenPassedOverAndNotStartedAgain) {
  FakeLoads loads;
  PictureSearch search(loads.loader(), 100);
  Walk s;
  setList(s, {"missing", "hang", "good1"});
  PictureBuffer out;
  search.restart(s.picturesBox, s.pictureIndex);
  EXPECT_EQ(search.resume(s.picturesBox, s.pictureIndex, s.pictureShown, kScreen, PictureSize::Own, 10, out), Result::Pending);
  EXPECT_EQ(s.pictureIndex, 1);
  EXPECT_TRUE(search.active());
  // At the give-up time the hung entry counts as damaged, and the walk goes on in order.
  EXPECT_EQ(search.resume(s.picturesBox, s.pictureIndex, s.pictureShown, kScreen, PictureSize::Own, 5000, out), Result::Found);
  EXPECT_EQ(s.pictureIndex, 2);
  EXPECT_EQ(bitsOf(out.row(0)[0]) & 0xFF, 1u);
  EXPECT_FALSE(search.active());

  // The next round passes it over at once while its load still hangs.
  s.pictureIndex = 0;
  search.restart(s.picturesBox, s.pictureIndex);
  EXPECT_EQ(search.resume(s.picturesBox, s.pictureIndex, s.pictureShown, kScreen, PictureSize::Own, 5000, out), Result::Found);
  EXPECT_EQ(s.pictureIndex, 2);
  EXPECT_EQ(loads.calls("hang"), 1);

  // Once that load has ended, the entry is tried again. The worker marks its load ended
  // just after the loader returns, so a round that still finds it hung may come first.
  loads.release();
  ASSERT_TRUE(loads.waitFinished(1));
  for (int round = 0; round < 500 && loads.calls("hang") < 2; ++round) {
    if (round > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    s.pictureIndex = 0;
    search.restart(s.picturesBox, s.pictureIndex);
    EXPECT_EQ(search.resume(s.picturesBox, s.pictureIndex, s.pictureShown, kScreen, PictureSize::Own, 5000, out),
              Result::Found);
    EXPECT_EQ(s.pictureIndex, 2);
  }
  EXPECT_EQ(loads.calls("hang"), 2);
}

TEST(PictureSearch, SlowLoadIsTakenUpLaterAndKeepsTheOrder) {
  FakeLoads loads;
  PictureSearch search(loads.loader());
  Walk s;
  setList(s, {"slow3", "good1"});
  PictureBuffer out;
  search.restart(s.picturesBox, s.pictureIndex);
  EXPECT_EQ(search.resume(s.picturesBox, s.pictureIndex, s.pictureShown, kScreen, PictureSize::Own, 10, out), Result::Pending);
  EXPECT_EQ(search.resume(s.picturesBox, s.pictureIndex, s.pictureShown, kScreen, PictureSize::Own, 10, out), Result::Pending);
  loads.release();
  EXPECT_EQ(search.resume(s.picturesBox, s.pictureIndex, s.pictureShown, kScreen, PictureSize::Own, 5000, out), Result::Found);
  EXPECT_EQ(s.pictureIndex, 0);  // the slow entry, not the one after it
  EXPECT_EQ(bitsOf(out.row(0)[0]) & 0xFF, 3u);
  EXPECT_EQ(loads.calls("slow3"), 1);
  EXPECT_EQ(loads.calls("good1"), 0);
}

// A new walk (the screen changed size) drops a running load without counting it as hung: the
// same entry is loaded again for the new walk, not passed over.
TEST(PictureSearch, NewWalkLoadsARunningEntryAgain) {
  FakeLoads loads;
  PictureSearch search(loads.loader());
  Walk s;
  setList(s, {"slow3", "good1"});
  PictureBuffer out;
  search.restart(s.picturesBox, s.pictureIndex);
  EXPECT_EQ(search.resume(s.picturesBox, s.pictureIndex, s.pictureShown, kScreen, PictureSize::Own, 10, out), Result::Pending);
  search.restart(s.picturesBox, s.pictureIndex);
  EXPECT_EQ(search.resume(s.picturesBox, s.pictureIndex, s.pictureShown, kScreen, PictureSize::Own, 10, out), Result::Pending);
  loads.release();
  EXPECT_EQ(search.resume(s.picturesBox, s.pictureIndex, s.pictureShown, kScreen, PictureSize::Own, 5000, out), Result::Found);
  EXPECT_EQ(s.pictureIndex, 0);
  EXPECT_EQ(loads.calls("slow3"), 2);
}

TEST(PictureSearch, WalkEndsAtTheMarkerOrAfterOneRound) {
  FakeLoads loads;
  PictureSearch search(loads.loader());
  PictureBuffer out;
  // Before any picture was shown the marker ends the walk: the program is to end.
  Walk s;
  setList(s, {"missing1", "missing2"});
  search.restart(s.picturesBox, s.pictureIndex);
  EXPECT_EQ(search.resume(s.picturesBox, s.pictureIndex, s.pictureShown, kScreen, PictureSize::Own, 5000, out),
            Result::NoPictureAtAll);
  // After one was shown, a round without a loadable entry leaves the index where it was.
  s.pictureShown = true;
  s.pictureIndex = 1;
  search.restart(s.picturesBox, s.pictureIndex);
  EXPECT_EQ(search.resume(s.picturesBox, s.pictureIndex, s.pictureShown, kScreen, PictureSize::Own, 5000, out),
            Result::NothingLoads);
  EXPECT_EQ(s.pictureIndex, 1);
}

// The real loader: whatever is not a regular file is passed over at once, like a missing
// picture; a FIFO is never opened for a blocking read. (The settings file's reader already
// drops such entries; these turn into FIFOs and folders while the show runs.)
TEST(PictureSearch, OnlyRegularFilesArePictures) {
  ShowFixture f;
  const std::string fifo = f.file("pipe.jpg", "x"), folder = f.file("folder.bmp", "x"),
                    link = f.file("link.jpg", "x");
  f.startShow(
      {f.bmp("p1.bmp", 8, 8, positionColor), fifo, folder, link, f.bmp("p2.bmp", 5, 5, positionColor)});
  ASSERT_EQ(f.cursor().pictureIndex, 0);
  for (const auto& path : {fifo, folder, link}) std::filesystem::remove(path);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(folder);
  std::filesystem::create_symlink(fifo, link);

  f.cursor().pictureIndex = 1;
  f.show().start();
  EXPECT_FALSE(f.show().pictureSearch.active());
  EXPECT_EQ(f.cursor().pictureIndex, 4);
  EXPECT_EQ(f.cursor().image1.width, 5);

  // Nothing regular left: the walk ends at once and the current picture goes round again.
  std::filesystem::remove(f.dir.path() / "p1.bmp");
  std::filesystem::remove(f.dir.path() / "p2.bmp");
  f.cursor().pictureIndex = 1;
  f.show().start();
  EXPECT_FALSE(f.show().pictureSearch.active());
  EXPECT_EQ(f.cursor().pictureIndex, 1);
  EXPECT_EQ(f.cursor().image1.width, 5);
  EXPECT_EQ(f.show().step(), SlideShow::Step::SetUp);
}

}  // namespace
}  // namespace veltra::test
