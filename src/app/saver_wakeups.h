#pragma once
#include <sys/eventfd.h>

#include "app/form.h"
#include "host/descriptors.h"
#include "host/mpv/mpv_player.h"

namespace veltra {

// What a saver's own loop serves besides its display: the termination signals and the music
// player, whose wake-ups arrive on an event descriptor. Made before any thread starts, so the
// signals are blocked in every thread the player makes.
struct SaverWakeUps {
  Fd signals{terminationSignals()};
  Fd musicWake{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  MpvPlayer music{MpvPlayer::Options{}, [fd = musicWake.fd] { wakeEventDescriptor(fd); }};

  // Hands both descriptors to `loop`: the player's events are read on the loop's thread, and
  // a signal closes `form` once (a second one while the close runs changes nothing).
  template <class Loop>
  void serve(Loop& loop, TForm1& form) {
    loop.addDescriptor(musicWake.fd, [this] {
      drainDescriptor(musicWake.fd);
      music.drainEvents();
    });
    loop.addDescriptor(signals.fd, [this, &form, closing = false]() mutable {
      drainDescriptor(signals.fd);
      if (closing) return;
      closing = true;
      form.Close();
    });
  }
};

}  // namespace veltra
