#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "host/media_player.h"

struct mpv_handle;
struct mpv_event;

namespace veltra {

// The music player over libmpv. Audio only: video files play their sound and never show a
// picture. No user configuration, scripts, on-screen controls or terminal; without a sound
// device it plays to the null output. Position and Length are milliseconds, and Position
// equals Length exactly once the open track has played out to its end.
//
// mpv runs on threads of its own; its events are handled on the UI thread only: the
// wake-up asks the host (once until it is answered) to call drainEvents from its event loop,
// and Position drains as well so that the end of a track is seen at the first query after it.
// Nothing here depends on a toolkit: each host brings its own way to the UI thread.
class MpvPlayer : public MediaPlayer {
 public:
  struct Options {
    std::string audioOutput;    // empty: the system's own outputs, tried in turn
    bool untimed = false;       // null output only: play as fast as it decodes
    int openTimeoutMs = 10000;  // the longest Open waits for the file to load
  };

  // Called on one of mpv's threads when events wait: the host then calls drainEvents on the
  // UI thread. Without it the events are read at the next Position.
  using WakeUp = std::function<void()>;

  MpvPlayer() : MpvPlayer(Options{}) {}
  explicit MpvPlayer(Options options, WakeUp wakeUp = {});
  ~MpvPlayer() override;
  MpvPlayer(const MpvPlayer&) = delete;
  MpvPlayer& operator=(const MpvPlayer&) = delete;

  void open() override;
  void play() override;
  void stop() override;
  int64_t position() override;
  int64_t length() override;
  bool isOpen() const override { return track_ != Track::None; }

  // Handles what mpv has to say; on the UI thread, once for each wake-up the host was given.
  void drainEvents();

 protected:
  // Ends the core: no wake-up comes after this returns (for hosts that must outlive it).
  void shutDown();

 private:
  // Where the open track is: loading (inside open only), playing or paused, its file
  // finished but its sound still draining from the output, or played out.
  enum class Track { None, Loading, Loaded, Draining, Ended };

  void createCore();
  void requireOpen() const;
  void drain();
  void handle(const mpv_event& event);
  void setPaused(bool paused);
  void stopCore();
  static void wakeUp(void* self);

  Options options_;
  mpv_handle* core_ = nullptr;
  WakeUp wakeUpHost_;
  std::atomic<bool> drainQueued_{false};
  std::atomic<bool> eventsPending_{false};  // mpv has woken us since the last drain

  Track track_ = Track::None;
  int64_t entryId_ = -1;  // mpv's id of the open track
  int loadError_ = 0;     // why the load failed (an mpv error code)
  bool loadFailed_ = false;
  int64_t positionMs_ = 0;
  int64_t lengthMs_ = -1;  // -1 while the length is unknown
};

}  // namespace veltra
