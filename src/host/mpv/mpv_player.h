#pragma once
#include <functional>

#include "host/mpv/mpv_core.h"

namespace veltra {

// The libmpv music player for a host without a toolkit: mpv's wake-ups call the host's
// function (on one of mpv's threads), and the host then calls drainEvents on its UI thread.
// Without a wake-up function the events are read at the next query.
class MpvPlayer : public MpvPlayerCore {
 public:
  using WakeUp = std::function<void()>;

  MpvPlayer() : MpvPlayer(Options{}) {}
  explicit MpvPlayer(Options options, WakeUp wakeUp = {});
  ~MpvPlayer() override;

  // Handles what mpv has to say; on the UI thread, once for each wake-up the host was given.
  void drainEvents() { drainPending(); }

 private:
  void requestDrain() override;

  WakeUp wakeUpHost_;
};

}  // namespace veltra
