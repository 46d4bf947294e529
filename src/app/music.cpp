// The music list: played track after track while the saver runs, from the first entry that
// plays, around and around, passing over files that are gone or cannot be played.
#include <filesystem>

#include "app/form.h"

namespace veltra {

namespace {

constexpr const char* kMusicMarker = "endMusic";

// The number of tracks: the entries before the marker (the whole list should it lack one).
size_t trackCount(const std::vector<std::string>& musicBox) {
  size_t count = 0;
  while (count < musicBox.size() && musicBox[count] != kMusicMarker) ++count;
  return count;
}

// Opens and starts one track. A file that is gone, or one the player cannot play (damaged,
// not audio), is passed over the same way: no error box over the running saver.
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

// The marker is never taken for a track, even should a file of that name exist.
void TForm1::startMusic() {
  FieldState& s = state;
  const size_t count = trackCount(s.musicBox);
  size_t index = 0;
  while (index < count && !startTrack(host_.player, s.musicBox[index])) ++index;
  s.musicIndex = static_cast<uint16_t>(index);  // nothing plays: it rests on the marker
}

// Runs for every message the saver takes from its queue: two queries to the player, and
// more only when the track has played to its end.
void TForm1::checkMusicEnd() {
  FieldState& s = state;
  MediaPlayer& player = host_.player;
  // With no track open nothing can end, and asking for the length would fail every time.
  if (s.musicStopped || !player.isOpen()) return;
  if (player.position() != player.length()) return;
  player.stop();

  // The next entry that plays, after the last one the first; a single track comes round
  // to itself. One pass at most: when nothing is left to play, the music stops.
  const size_t count = trackCount(s.musicBox);
  size_t index = s.musicIndex;
  player.notify = false;
  for (size_t tried = 0; tried < count; ++tried) {
    index = index + 1 >= count ? 0 : index + 1;
    if (startTrack(player, s.musicBox[index])) {
      s.musicIndex = static_cast<uint16_t>(index);
      return;
    }
  }
  s.musicIndex = static_cast<uint16_t>(count);
  s.musicStopped = true;
}

}  // namespace veltra
