#pragma once
#include <QObject>
#include <functional>
#include <utility>

#include "host/mpv/mpv_core.h"

namespace veltra {

// The music player on the Qt event loop: mpv's wake-ups queue a drain of its events on the
// UI thread.
class QtMpvPlayer : public MpvPlayerCore {
 public:
  explicit QtMpvPlayer(Options options = {}) : MpvPlayerCore(std::move(options)) {}
  // Wake-ups end before events_ goes, and the drains still queued go with it.
  ~QtMpvPlayer() override { stopWakeUps(); }
  // Runs on the UI thread after each drain of the player's events: the track may have ended.
  std::function<void()> afterDrain;

 private:
  // Runs on one of mpv's threads.
  void requestDrain() override {
    QMetaObject::invokeMethod(
        &events_,
        [this] {
          drainPending();
          if (afterDrain) afterDrain();
        },
        Qt::QueuedConnection);
  }

  QObject events_;  // context of the queued drains; dropping it drops those still queued
};

}  // namespace veltra
