// The music list: played track after track while the saver runs, from the first entry that
// plays, around and around, passing over files that are gone or cannot be played.
//
// Opening a track never waits for the player: whether a file plays is known only at a
// later message, so the search for a playable track goes on one file per message (files
// that are gone are passed over at once). Which track plays is the same as if each Open
// had waited.
#include <filesystem>

#include "app/form.h"
#include "app/music_playlist.h"
#include "host/error.h"
#include "settings/path_list.h"

namespace veltra {

namespace {

// Opens and starts one track; false when the file is gone or the player cannot start on it
// at all. A file the player turns out unable to play is reported later (openFailed).
bool startTrack(MediaPlayer& player, const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  player.fileName = path;
  try {
    player.open();
  } catch (const Error&) {
    return false;
  }
  player.play();
  return true;
}

}  // namespace

// The search for a playable track: opens the entry after musicIndex, around the list, until
// one opens or the pass has no tries left. When nothing is left the music stops and
// musicIndex rests on the marker.
void MusicPlaylist::openNextTrack(const PathList& musicBox, MediaPlayer& player) {
  const size_t count = musicBox.markerIndex();
  size_t index = musicIndex;
  while (triesLeft_ > 0) {
    --triesLeft_;
    index = index + 1 >= count ? 0 : index + 1;
    if (startTrack(player, musicBox[index])) {
      musicIndex = static_cast<uint16_t>(index);
      return;
    }
  }
  musicIndex = static_cast<uint16_t>(count);
  stopped_ = true;
}

// The marker is never taken for a track, even should a file of that name exist.
void MusicPlaylist::start(const PathList& musicBox, MediaPlayer& player) {
  const size_t count = musicBox.markerIndex();
  stopped_ = false;
  triesLeft_ = count;
  musicIndex = static_cast<uint16_t>(count == 0 ? 0 : count - 1);  // the entry before the first
  openNextTrack(musicBox, player);
}

// A few queries to the player per message, and more only when the track has ended.
void MusicPlaylist::checkEnd(const PathList& musicBox, MediaPlayer& player) {
  if (stopped_) return;
  if (player.openFailed()) return openNextTrack(musicBox, player);
  // With no track open nothing can end, and asking for the length would fail every time.
  if (!player.isOpen()) return;
  if (player.position() != player.length()) return;
  player.stop();

  // The next entry that plays, after the last one the first; a single track comes round
  // to itself. One pass at most: when nothing is left to play, the music stops.
  triesLeft_ = musicBox.markerIndex();
  openNextTrack(musicBox, player);
}

// Starts the list at its first entry.
void TForm1::startMusic() { music.start(run.settings.musicBox, host_.player); }

void TForm1::checkMusicEnd() {
  if (run.settings.musicEnabled) music.checkEnd(run.settings.musicBox, host_.player);
}

}  // namespace veltra
