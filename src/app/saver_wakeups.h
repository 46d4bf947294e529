#pragma once
#include <sys/eventfd.h>

#include "host/deadline_timers.h"
#include "host/descriptor_loop.h"
#include "host/descriptors.h"
#include "host/modal_boxes.h"
#include "host/mpv/mpv_player.h"
#include "host/saver_platform.h"

namespace veltra {

// A saver host whose loop waits on descriptors (the X server's, the compositor's): besides
// its display, the loop serves the termination signals and the music player, whose news
// arrives on an event descriptor. The signals are blocked before any thread starts, so that
// every thread the player makes has them blocked too; a box up goes when one comes.
class PosixSaverPlatform : public SaverPlatform {
 public:
  TimerDriver& timers() override { return timers_; }
  MediaPlayer& music() override { return music_; }
  void setSink(MessageSink* sink) override { loop().setSink(sink); }
  void run() override;
  void quit() override { loop().quit(); }
  bool endWaiting() override { return readableWithin(signals_.fd, 0); }

 protected:
  PosixSaverPlatform() = default;
  ~PosixSaverPlatform() override = default;
  virtual DescriptorLoop& loop() = 0;
  // Boxes a person answers, which go when a termination signal comes.
  ModalBoxes& endedBySignals(ModalBoxes& boxes) {
    boxes.endWhenReadable(signals_.fd);
    return boxes;
  }

  DeadlineTimers timers_;

 private:
  Fd signals_{terminationSignals()};
  Fd musicWake_{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  MpvPlayer music_{MpvPlayer::Options{}, [fd = musicWake_.fd] { wakeEventDescriptor(fd); }};
  bool served_ = false;
};

// The player's events are read on the loop's thread; each signal is an end request (the
// recipe ends the run once).
inline void PosixSaverPlatform::run() {
  if (!served_) {
    served_ = true;
    loop().addDescriptor(musicWake_.fd, [this] {
      drainDescriptor(musicWake_.fd);
      music_.drainEvents();
      if (onMusicEvent) onMusicEvent();
    });
    loop().addDescriptor(signals_.fd, [this] {
      drainDescriptor(signals_.fd);
      if (onEndRequest) onEndRequest();
    });
  }
  loop().run();
}

}  // namespace veltra
