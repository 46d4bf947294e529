// Fuzz target: the settings file's text. Whatever the bytes, reading never crashes or reads
// out of bounds, leaves both lists closed by their markers with the counts at the markers'
// indices and the levels in 1..5; the rotated rewrite of any file that reads without an
// error reads back to the same settings, and a damaged one is not rewritten; and what SAVE
// writes from a loaded file reads back to exactly the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_file.h"

using namespace veltra;

namespace {

// Entries exist by a rule of their bytes, so both ways through the list loader are taken.
bool fuzzExists(const std::string& path) {
  return !path.empty() && (static_cast<unsigned char>(path[0]) & 1);
}

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "settings fuzz: %s\n", what);
  std::abort();
}

void requireClosed(const Settings& v) {
  require(!v.musicBox.empty() && v.musicBox.back() == kMusicMarker, "music list without its marker");
  require(!v.picturesBox.empty() && v.picturesBox.back() == kPicturesMarker,
          "picture list without its marker");
  require(v.musicBox.count == static_cast<int32_t>(v.musicBox.size()) - 1, "music count off the marker");
  require(v.picturesBox.count == static_cast<int32_t>(v.picturesBox.size()) - 1,
          "picture count off the marker");
}

// Reads the text; false when it holds a bad number.
bool load(std::string_view text, Settings& v) {
  return parseSettings(text, v, fuzzExists).badNumberLine == 0;
}

// What SAVE would hand over for these settings: the modes on only with a list.
Settings saveOf(const Settings& v) {
  Settings s = v;
  s.slideShowMode = v.slideShowMode && v.picturesBox.count > 0;
  s.musicEnabled = v.musicEnabled && v.musicBox.count > 0;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Settings loaded;
  const bool complete = load(text, loaded);
  requireClosed(loaded);

  // The exit rewrite, at indices anywhere in or beyond the lists.
  const uint16_t musicIndex = static_cast<uint16_t>(size % 7);
  const uint16_t pictureIndex = static_cast<uint16_t>(size % 5 == 4 ? 65535 : size % 5);
  const std::optional<std::string> rewritten = rewriteSettingsText(
      text, {loaded.musicBox, musicIndex, (size & 1) != 0, loaded.picturesBox, pictureIndex});
  require(rewritten.has_value() == complete, "a damaged file rewritten, or a sound one not");
  if (!complete) return 0;
  Settings reread;
  require(load(*rewritten, reread), "the rewrite of a file that loads does not load");
  requireClosed(reread);
  // The lists were rotated; the settings lines must read back as they were.
  reread.musicBox = loaded.musicBox;
  reread.picturesBox = loaded.picturesBox;
  require(reread == loaded, "the rewrite reads back to other settings");

  require(loaded.intensity >= 1 && loaded.intensity <= 5 && loaded.lengthFactor >= 1 &&
              loaded.lengthFactor <= 5 && loaded.speed >= 1 && loaded.speed <= 5,
          "a level outside 1..5");
  const std::string saved = formatSettings(saveOf(loaded));
  Settings again;
  require(load(saved, again), "what SAVE wrote does not read");
  require(formatSettings(saveOf(again)) == saved, "what SAVE wrote reads back differently");
  return 0;
}
