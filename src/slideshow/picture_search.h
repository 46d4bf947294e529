#pragma once
// The walk over the picture list to the next picture that loads, with every file access and
// decode on a worker thread. The UI thread waits for a load only a bounded time per handler:
// a picture on a hung network mount cannot stop the loop from answering input and signals.
// A load that is still running when the wait ends is picked up by a later call; one that runs
// longer than the give-up time is abandoned and its entry passed over like a damaged file.
// Loads that finish within the wait (every local file in practice) give exactly the
// synchronous walk, so the show keeps its order and its timing under the virtual clock.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings/path_list.h"
#include "slideshow/picture_decode.h"

namespace veltra {

class PictureSearch {
 public:
  // Loads what the screen shows of one entry into `out` (the part kept at the picture's own
  // size, or all of it scaled to fit); false when the entry is to be passed over (missing,
  // not a regular file, unreadable, damaged). Runs on a worker thread.
  using EntryLoader =
      std::function<bool(const std::string& entry, PictureBuffer& out, Size screen, PictureSize size)>;
  static bool loadEntry(const std::string& entry, PictureBuffer& out, Size screen, PictureSize size);

  // How long one handler waits for a load at most, when it starts a slide and when it looks
  // again on a later tick; and when a load counts as hung.
  static constexpr int kStartWaitMs = 250;
  static constexpr int kPollWaitMs = 50;
  static constexpr int kGiveUpMs = 10000;

  explicit PictureSearch(EntryLoader loader = loadEntry, int giveUpMs = kGiveUpMs);
  ~PictureSearch();
  PictureSearch(const PictureSearch&) = delete;
  PictureSearch& operator=(const PictureSearch&) = delete;

  enum class Result {
    Found,           // `out` holds the picture of entry `index`
    Pending,         // a load is still running: call resume again later
    NoPictureAtAll,  // the marker came before any picture of this run was shown
    NothingLoads,    // a whole round found nothing; `index` is back where it started
  };
  // A new walk over `list` from entry `index`; a load still running for an earlier walk is
  // left to end on its own, its result unused.
  void restart(const PathList& list, uint16_t index);
  // Whether a walk is under way (begun, and not yet ended with a result other than Pending).
  bool active() const { return active_; }
  // Walks on from `index`, waiting at most waitMs of real time for a load; `index` is left at
  // the entry found. `pictureShown`: this run has shown a picture before; `size`: how a
  // picture meets the screen.
  Result resume(const PathList& list, uint16_t& index, bool pictureShown, Size screen, PictureSize size,
                int waitMs, PictureBuffer& out);

 private:
  struct Job;
  std::shared_ptr<Job> launch(const std::string& entry, Size screen, PictureSize size);
  void abandon(bool hung);
  // An abandoned load of this entry is still running: it is passed over, not tried again.
  bool stillHung(const std::string& entry);

  EntryLoader loader_;
  std::chrono::milliseconds giveUp_;
  bool active_ = false;
  uint16_t start_ = 0;
  size_t visitsLeft_ = 0;
  std::shared_ptr<Job> job_;
  std::chrono::steady_clock::time_point jobStarted_;
  std::vector<std::shared_ptr<Job>> abandoned_;
};

}  // namespace veltra
