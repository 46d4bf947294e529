#include "host/mpv/mpv_core.h"

#include <mpv/client.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "host/error.h"

namespace veltra {

namespace {

constexpr const char* kNotOpen = "No MCI device open";

// How the core is set up: sound only, nothing of a user's own mpv set-up, no windows, no
// keys, no terminal; paused after each load until Play; idle (not quitting) between tracks.
// The last group keeps it to the local file it is given: without access-references mpv's
// playlist, EDL, cue and archive readers and libavformat's (HLS, concat, DASH...) refuse to
// open what a file names, so such a file is one that cannot be played; and should an
// address reach the stream layer anyway, libavformat may open no protocol but "file" (mpv
// reads local files itself).
constexpr std::pair<const char*, const char*> kSettings[] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"osc", "no"},
    {"ytdl", "no"},
    {"terminal", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"resume-playback", "no"},
    {"vid", "no"},
    {"sid", "no"},
    {"audio-display", "no"},
    {"idle", "yes"},
    {"keep-open", "no"},
    {"pause", "yes"},
    {"audio-fallback-to-null", "yes"},
    {"audio-client-name", "Veltra Tarnith"},
    {"access-references", "no"},
    {"load-unsafe-playlists", "no"},
    {"stream-lavf-o", "protocol_whitelist=file"},
};

// Events nobody here looks at: left out, they would only wake the UI thread.
constexpr mpv_event_id kIgnoredEvents[] = {MPV_EVENT_AUDIO_RECONFIG, MPV_EVENT_VIDEO_RECONFIG,
                                           MPV_EVENT_PLAYBACK_RESTART, MPV_EVENT_SEEK, MPV_EVENT_IDLE};

int64_t toMs(double seconds) { return std::llround(seconds * 1000.0); }

int64_t entryIdOf(const mpv_node& result) {
  if (result.format != MPV_FORMAT_NODE_MAP) return -1;
  for (int i = 0; i < result.u.list->num; ++i) {
    const mpv_node& value = result.u.list->values[i];
    if (std::strcmp(result.u.list->keys[i], "playlist_entry_id") == 0 && value.format == MPV_FORMAT_INT64)
      return value.u.int64;
  }
  return -1;
}

}  // namespace

void configureMpvCore(mpv_handle* core, const std::string& audioOutput, bool untimed) {
  auto set = [core](const char* name, const char* value) {
    if (const int rc = mpv_set_option_string(core, name, value); rc < 0)
      throw Error(std::string("The media player could not be started: ") + name + ": " +
                  mpv_error_string(rc));
  };
  for (const auto& [name, value] : kSettings) set(name, value);
  if (!audioOutput.empty()) set("ao", audioOutput.c_str());
  if (untimed) set("ao-null-untimed", "yes");
}

MpvPlayerCore::MpvPlayerCore(Options options) : options_(std::move(options)) {}

MpvPlayerCore::~MpvPlayerCore() {
  if (!core_) return;
  stopWakeUps();
  mpv_terminate_destroy(core_);
}

void MpvPlayerCore::stopWakeUps() {
  // After this returns no callback runs any more.
  if (core_) mpv_set_wakeup_callback(core_, nullptr, nullptr);
}

// The core is made at the first Open, so a run without music starts no player at all.
void MpvPlayerCore::createCore() {
  // mpv refuses to start unless numbers are formatted the C way.
  std::setlocale(LC_NUMERIC, "C");
  // PipeWire's client library logs to stderr on its own (twice a track without a sound
  // server); a user who asks for its log still gets it. (ALSA's: see mpv_lazy.cpp.)
  setenv("PIPEWIRE_DEBUG", "0", 0);
  mpv_handle* core = mpv_create();
  if (!core) throw Error("The media player could not be started");
  try {
    configureMpvCore(core, options_.audioOutput, options_.untimed);
    if (const int rc = mpv_initialize(core); rc < 0)
      throw Error(std::string("The media player could not be started: initialize: ") + mpv_error_string(rc));
  } catch (const Error&) {
    mpv_terminate_destroy(core);
    throw;
  }
  for (const mpv_event_id id : kIgnoredEvents) mpv_request_event(core, id, 0);
  mpv_observe_property(core, 0, "time-pos", MPV_FORMAT_DOUBLE);
  mpv_observe_property(core, 0, "duration", MPV_FORMAT_DOUBLE);
  mpv_observe_property(core, 0, "idle-active", MPV_FORMAT_FLAG);
  if (options_.audioOutput.empty()) mpv_observe_property(core, 0, "current-ao", MPV_FORMAT_STRING);
  core_ = core;
  mpv_set_wakeup_callback(core_, &MpvPlayerCore::wakeUp, this);
  eventsPending_ = true;  // whatever came before the callback was set
}

// Runs on one of mpv's threads: marks events as waiting and asks the host for a drain on
// the UI thread, at most one at a time.
void MpvPlayerCore::wakeUp(void* self) {
  auto* player = static_cast<MpvPlayerCore*>(self);
  player->eventsPending_ = true;
  if (player->drainQueued_.exchange(true)) return;
  player->requestDrain();
}

void MpvPlayerCore::drainPending() {
  drainQueued_ = false;
  drain();
}

// Asking mpv costs a tenth of a millisecond even with nothing to tell: only after a wake-up.
void MpvPlayerCore::drain() {
  if (!core_ || !eventsPending_.exchange(false)) return;
  for (;;) {
    const mpv_event* event = mpv_wait_event(core_, 0);
    if (event->event_id == MPV_EVENT_NONE) return;
    handle(*event);
  }
}

void MpvPlayerCore::handle(const mpv_event& event) {
  // Events of a track this player has moved on from may still come in while the next one
  // loads: only what follows the start of its own entry is about the open track.
  const bool ours = startedId_ == entryId_;
  switch (event.event_id) {
    case MPV_EVENT_START_FILE:
      startedId_ = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
      break;
    case MPV_EVENT_FILE_LOADED:
      if (track_ == Track::Loading && ours) {
        // Read after its deadline, a load is as late as one still running then: whether the
        // event or the question came first must not decide it.
        if (std::chrono::steady_clock::now() >= loadDeadline_) {
          fail("it took too long to open");
          break;
        }
        track_ = Track::Loaded;
        // Known now, before the change event about it comes in.
        double seconds = 0;
        if (mpv_get_property(core_, "duration", MPV_FORMAT_DOUBLE, &seconds) >= 0) lengthMs_ = toMs(seconds);
      }
      break;
    case MPV_EVENT_END_FILE: {
      const auto& end = *static_cast<const mpv_event_end_file*>(event.data);
      if (end.playlist_entry_id != entryId_) break;  // a track this player has moved on from
      if (track_ == Track::Loading) {
        fail(
            mpv_error_string(end.reason == MPV_END_FILE_REASON_ERROR ? end.error : MPV_ERROR_UNKNOWN_FORMAT));
      } else if (track_ == Track::Loaded) {
        track_ = Track::Draining;
      }
      break;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
      const auto& change = *static_cast<const mpv_event_property*>(event.data);
      if (change.format == MPV_FORMAT_NONE) break;  // unavailable: keep the last value
      if (std::strcmp(change.name, "time-pos") == 0 && track_ == Track::Loaded) {
        positionMs_ = toMs(*static_cast<const double*>(change.data));
      } else if (std::strcmp(change.name, "duration") == 0 && ours &&
                 (track_ == Track::Loading || track_ == Track::Loaded)) {
        lengthMs_ = toMs(*static_cast<const double*>(change.data));
      } else if (std::strcmp(change.name, "idle-active") == 0 && *static_cast<const int*>(change.data) &&
                 track_ == Track::Draining) {
        // The core goes idle only once the output has played the last sound of the file.
        track_ = Track::Ended;
      } else if (std::strcmp(change.name, "current-ao") == 0) {
        sayWhenSilent(*static_cast<const char* const*>(change.data));
      }
      break;
    }
    default:
      break;
  }
}

// The system's outputs all failed and the null output took over: said once a run, in place of
// the sound libraries' own lines.
void MpvPlayerCore::sayWhenSilent(const char* output) {
  static bool said = false;
  if (said || !output || std::strcmp(output, "null") != 0) return;
  said = true;
  std::fprintf(stderr, "Veltra Tarnith: no sound device: the music plays silently\n");
}

void MpvPlayerCore::fail(const std::string& why) {
  track_ = Track::None;
  failed_ = true;
  openError_ = "Cannot play \"" + fileName + "\": " + why;
  // Nothing may go on playing: whatever mpv still has in hand is dropped.
  const char* stop[] = {"stop", nullptr};
  mpv_command(core_, stop);
}

void MpvPlayerCore::open() {
  if (!core_) createCore();
  drain();  // settle what mpv still has to say about the previous track
  track_ = Track::Loading;
  entryId_ = -1;
  failed_ = false;
  openError_.clear();
  positionMs_ = 0;
  lengthMs_ = -1;
  setPaused(true);

  // An absolute path never reads as a protocol ("name://...") or an option.
  std::error_code ec;
  const std::string path = std::filesystem::absolute(fileName, ec).string();
  const char* command[] = {"loadfile", path.c_str(), "replace", nullptr};
  mpv_node result{};
  if (const int rc = mpv_command_ret(core_, command, &result); rc < 0) {
    track_ = Track::None;
    throw Error("Cannot play \"" + fileName + "\": " + mpv_error_string(rc));
  }
  entryId_ = entryIdOf(result);
  mpv_free_node_contents(&result);
  loadDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.openTimeoutMs);
}

bool MpvPlayerCore::openFailed() {
  drain();
  if (track_ == Track::Loading && std::chrono::steady_clock::now() >= loadDeadline_)
    fail("it took too long to open");
  return failed_;
}

void MpvPlayerCore::requireOpen() const {
  if (track_ == Track::None) throw Error(kNotOpen);
}

void MpvPlayerCore::setPaused(bool paused) {
  int flag = paused ? 1 : 0;
  mpv_set_property(core_, "pause", MPV_FORMAT_FLAG, &flag);  // a failure leaves the state as it was
}

void MpvPlayerCore::play() {
  requireOpen();
  setPaused(false);
}

void MpvPlayerCore::stop() {
  requireOpen();
  setPaused(true);
}

int64_t MpvPlayerCore::position() {
  drain();
  if (track_ == Track::None) return 0;
  if (track_ == Track::Ended) return lengthMs_;
  // Only the end itself reaches the length, however the reported times round.
  int64_t position = std::max<int64_t>(positionMs_, 0);
  if (lengthMs_ >= 0 && position >= lengthMs_) position = lengthMs_ - 1;
  return position;
}

int64_t MpvPlayerCore::length() {
  requireOpen();
  return lengthMs_;
}

}  // namespace veltra
