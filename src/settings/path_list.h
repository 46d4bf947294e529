#pragma once
// The picture list and the music list: full paths, each list closed by its marker entry.
// The markers and the walk up to them, for the settings file, the dialog and the saver.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veltra {

inline constexpr std::string_view kMusicMarker = "endMusic";
inline constexpr std::string_view kPicturesMarker = "endPictures";

// The list walks keep a 16-bit index: a list holds at most this many entries before its
// marker.
inline constexpr size_t kMaxListEntries = 65535;

// The index of the first marker: the number of entries before it (the list's size when it
// lacks one).
inline size_t markerIndex(const std::vector<std::string>& list, std::string_view marker) {
  return static_cast<size_t>(std::find(list.begin(), list.end(), marker) - list.begin());
}

}  // namespace veltra
