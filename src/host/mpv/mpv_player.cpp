#include "host/mpv/mpv_player.h"

#include <utility>

namespace veltra {

MpvPlayer::MpvPlayer(Options options, WakeUp wakeUp)
    : MpvPlayerCore(std::move(options)), wakeUpHost_(std::move(wakeUp)) {}

// No wake-up may reach the host's function once it is gone.
MpvPlayer::~MpvPlayer() { stopWakeUps(); }

// Runs on one of mpv's threads.
void MpvPlayer::requestDrain() {
  if (wakeUpHost_) wakeUpHost_();
}

}  // namespace veltra
