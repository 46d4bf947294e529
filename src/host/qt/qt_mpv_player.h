#pragma once
#include <QObject>

#include "host/qt/mpv_player.h"

namespace veltra {

// The music player on the Qt event loop: mpv's wake-ups queue a drain there.
class QtMpvPlayer : public MpvPlayer {
 public:
  explicit QtMpvPlayer(Options options = {})
      : MpvPlayer(std::move(options), [this] {
          QMetaObject::invokeMethod(
              &events_, [this] { drainEvents(); }, Qt::QueuedConnection);
        }) {}
  // The core goes first, while the drains' context still lives; drains still queued then die
  // with that context.
  ~QtMpvPlayer() override { shutDown(); }

 private:
  QObject events_;
};

}  // namespace veltra
