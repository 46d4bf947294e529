#pragma once
// The walk over the music list while the saver runs: which entry plays, and the search for
// the next playable one. The list itself is a stored setting; the playlist is handed it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/media_player.h"
#include "settings/path_list.h"

namespace veltra {

class MusicPlaylist {
 public:
  // Starts the list at its first entry that opens.
  void start(const PathList& musicBox, MediaPlayer& player);
  // Runs for every message the saver takes from its queue: moves on when the track has
  // played to its end or could not be played.
  void checkEnd(const PathList& musicBox, MediaPlayer& player);

  // The entry playing (the list's marker once nothing is left to play): where the list
  // starts when the saver's exit rewrites the settings file.
  uint16_t musicIndex = 0;

 private:
  void openNextTrack(const PathList& musicBox, MediaPlayer& player);

  bool stopped_ = false;  // a pass over the list found nothing left to play
  size_t triesLeft_ = 0;  // entries the current search for a playable track may still try
};

}  // namespace veltra
