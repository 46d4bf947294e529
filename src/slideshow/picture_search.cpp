#include "slideshow/picture_search.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "host/error.h"
#include "slideshow/slide_common.h"

namespace veltra {

// What the UI thread and a worker share; the worker keeps it alive while it runs, so an
// abandoned load can finish (or never finish) without touching anything else.
struct PictureSearch::Job {
  std::string entry;
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  bool loaded = false;
  PictureBuffer picture;
};

bool PictureSearch::loadEntry(const std::string& entry, PictureBuffer& out, Size screen, PictureSize size) {
  // A picture that vanished, is no regular file, cannot be read or is damaged is passed over
  // like a missing one: a screen saver has nobody to read an error box, and one bad file
  // must not stop the show.
  try {
    loadPicture(entry, out, screen, size);
    return true;
  } catch (const Error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

PictureSearch::PictureSearch(EntryLoader loader, int giveUpMs)
    : loader_(std::move(loader)), giveUp_(giveUpMs) {}

PictureSearch::~PictureSearch() { abandon(false); }

std::shared_ptr<PictureSearch::Job> PictureSearch::launch(const std::string& entry, Size screen,
                                                          PictureSize size) {
  auto job = std::make_shared<Job>();
  job->entry = entry;
  std::thread([job, loader = loader_, screen, size] {
    PictureBuffer picture;
    bool loaded = false;
    try {
      loaded = loader(job->entry, picture, screen, size);
    } catch (const std::exception&) {
      loaded = false;  // anything else the load throws also makes the entry one to pass over
    }
    std::lock_guard<std::mutex> hold(job->lock);
    job->picture.swap(picture);
    job->loaded = loaded;
    job->done = true;
    job->finished.notify_all();
  }).detach();
  return job;
}

void PictureSearch::abandon(bool hung) {
  // A load dropped by a new walk is only left to finish; a hung one is remembered.
  if (job_ && hung) abandoned_.push_back(std::move(job_));
  job_.reset();
}

bool PictureSearch::stillHung(const std::string& entry) {
  std::erase_if(abandoned_, [](const std::shared_ptr<Job>& job) {
    std::lock_guard<std::mutex> hold(job->lock);
    return job->done;
  });
  return std::any_of(abandoned_.begin(), abandoned_.end(),
                     [&](const std::shared_ptr<Job>& job) { return job->entry == entry; });
}

void PictureSearch::restart(const PathList& list, uint16_t index) {
  abandon(false);
  active_ = true;
  start_ = index;
  // One visit to every entry and the marker, from wherever the walk starts.
  visitsLeft_ = list.size() + 1;
}

PictureSearch::Result PictureSearch::resume(const PathList& list, uint16_t& index, bool pictureShown,
                                            Size screen, PictureSize size, int waitMs,
                                            PictureBuffer& out) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  while (visitsLeft_ > 0) {
    const std::string entry = list.entryOrMarker(index);
    bool loaded = false;
    if (!job_ && !stillHung(entry)) {
      job_ = launch(entry, screen, size);
      jobStarted_ = Clock::now();
    }
    if (job_) {
      const auto givenUp = jobStarted_ + giveUp_;
      std::unique_lock<std::mutex> hold(job_->lock);
      if (!job_->finished.wait_until(hold, std::min(deadline, givenUp), [&] { return job_->done; })) {
        hold.unlock();
        if (Clock::now() < givenUp) return Result::Pending;
        abandon(true);  // hung: passed over, and not tried again while it hangs
      } else {
        loaded = job_->loaded;
        if (loaded) out.swap(job_->picture);
        hold.unlock();
        job_.reset();
      }
    }
    if (loaded) {
      active_ = false;
      return Result::Found;
    }
    if (entry == kPicturesMarker) {
      if (!pictureShown) {
        active_ = false;
        return Result::NoPictureAtAll;
      }
      index = 0;
    } else {
      ++index;
    }
    --visitsLeft_;
  }
  index = start_;
  active_ = false;
  return Result::NothingLoads;
}

}  // namespace veltra
