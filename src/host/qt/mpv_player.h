#pragma once
#include <QObject>
#include <utility>

#include "host/qt/mpv_core.h"

namespace veltra {

// The libmpv music player on the Qt event loop: mpv's wake-ups queue a drain of its events
// on the UI thread. Everything else is MpvPlayerCore's.
class MpvPlayer : public MpvPlayerCore {
 public:
  MpvPlayer() : MpvPlayer(Options{}) {}
  explicit MpvPlayer(Options options) : MpvPlayerCore(std::move(options)) {}
  ~MpvPlayer() override;

 private:
  void requestDrain() override;

  QObject events_;  // context of the queued drains; dropping it drops those still queued
};

}  // namespace veltra
