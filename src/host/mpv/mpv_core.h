#pragma once
// The libmpv music player without any window toolkit: how a core is set up, and the
// bookkeeping of the one track it holds. A host adds only how mpv's wake-ups reach its UI
// thread (mpv_player.h through a function of the host's, qt_mpv_player.h through the Qt
// event loop).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "host/media_player.h"

struct mpv_handle;
struct mpv_event;

namespace veltra {

// Sets every option of a fresh core (before mpv_initialize): sound only, nothing of a
// user's own mpv set-up, no windows, keys or terminal, and local files only: a playlist,
// an mpv EDL file or any other file that names further files or addresses is not
// followed, and no network protocol opens. audioOutput empty: the system's own outputs;
// untimed (null output only): play as fast as it decodes. Throws Error naming the option
// mpv refused.
void configureMpvCore(mpv_handle* core, const std::string& audioOutput, bool untimed);

// The music player over libmpv. Audio only: video files play their sound and never show a
// picture. Position and Length are milliseconds, and Position equals Length exactly once
// the open track has played out to its end.
//
// Open only starts loading: mpv loads on its own threads, and a file it cannot play is
// found out at a later call (openFailed), so no call waits for a file. Every call is made
// on the UI thread; mpv's events are read there too, at each query or when the host runs
// drainPending after a wake-up.
class MpvPlayerCore : public MediaPlayer {
 public:
  struct Options {
    std::string audioOutput;    // empty: the system's own outputs, tried in turn
    bool untimed = false;       // null output only: play as fast as it decodes
    int openTimeoutMs = 10000;  // a file still loading after this long cannot be played
  };

  explicit MpvPlayerCore(Options options);
  ~MpvPlayerCore() override;
  MpvPlayerCore(const MpvPlayerCore&) = delete;
  MpvPlayerCore& operator=(const MpvPlayerCore&) = delete;

  void open() override;
  void play() override;
  void stop() override;
  int64_t position() override;
  int64_t length() override;
  bool isOpen() const override { return track_ != Track::None; }
  bool openFailed() override;
  // Why the last Open failed ("Cannot play "<file>": <reason>"), once openFailed says so.
  const std::string& openError() const { return openError_; }
  // True once the open track is loaded: its length is known.
  bool loaded() const {
    return track_ == Track::Loaded || track_ == Track::Draining || track_ == Track::Ended;
  }

 protected:
  // Called on one of mpv's threads when events wait and no drain is pending yet: the host
  // runs drainPending on the UI thread soon. Without it events are read at the next query.
  virtual void requestDrain() {}
  void drainPending();
  // No wake-up comes after this returns; a derived player calls it first in its destructor.
  void stopWakeUps();

 private:
  // Where the open track is: loading, playing or paused, its file finished but its sound
  // still draining from the output, or played out.
  enum class Track { None, Loading, Loaded, Draining, Ended };

  void createCore();
  void requireOpen() const;
  void drain();
  void handle(const mpv_event& event);
  void sayWhenSilent(const char* output);
  void fail(const std::string& why);
  void setPaused(bool paused);
  static void wakeUp(void* self);

  Options options_;
  mpv_handle* core_ = nullptr;
  std::atomic<bool> drainQueued_{false};
  std::atomic<bool> eventsPending_{false};  // mpv has woken us since the last drain

  Track track_ = Track::None;
  int64_t entryId_ = -1;    // mpv's id of the open track
  int64_t startedId_ = -1;  // the entry mpv last started
  std::chrono::steady_clock::time_point loadDeadline_;
  bool failed_ = false;
  std::string openError_;
  int64_t positionMs_ = 0;
  int64_t lengthMs_ = -1;  // -1 while the length is unknown
};

}  // namespace veltra
