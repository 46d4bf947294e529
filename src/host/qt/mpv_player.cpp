#include "host/qt/mpv_player.h"

namespace veltra {

// Wake-ups end before events_ goes, and the drains still queued go with it.
MpvPlayer::~MpvPlayer() { stopWakeUps(); }

// Runs on one of mpv's threads.
void MpvPlayer::requestDrain() {
  QMetaObject::invokeMethod(
      &events_, [this] { drainPending(); }, Qt::QueuedConnection);
}

}  // namespace veltra
