#pragma once
#include <QObject>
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

 private:
  // Runs on one of mpv's threads.
  void requestDrain() override {
    QMetaObject::invokeMethod(
        &events_, [this] { drainPending(); }, Qt::QueuedConnection);
  }

  QObject events_;  // context of the queued drains; dropping it drops those still queued
};

}  // namespace veltra
