#pragma once
// The second settings file, VeltraTarnith.ini, beside VeltraTarnith.dat: the settings that
// came after the first file's format was fixed, as `key=value` lines in UTF-8. The first
// file never gains a line; every later setting is a key here, listed once in the key table
// (extension_file.cpp) with its default.
//
// The file is optional: missing, every key has its default; damaged, a line that cannot be
// used is named on stderr and its key keeps the default, and nothing else changes. When the
// program writes it, every line it has no key for (other keys, comments, blank lines,
// damaged lines) stays where it stood.
//
// The text side (parse, format) never touches the disk; the disk side keeps the settings
// file's rules: read bounded and only from a regular file, replaced atomically.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/glyph_set.h"

namespace veltra {

inline constexpr std::string_view kExtensionFileName = "VeltraTarnith.ini";
// Far more than every key the program knows; a larger file is no file of ours and is not read.
inline constexpr size_t kMaxExtensionFileBytes = size_t{64} << 10;

// How the slide show shows a picture larger than the screen.
enum class PictureSize : uint8_t {
  Own,  // at its own size: the middle part the screen holds
  Fit,  // scaled down to fit the screen, keeping its aspect ratio
};

// The values the second file holds.
// The dialog's check box shows the picture size as a flag.
struct ExtensionSettings {
  bool fitPictures = false;  // picture_size=fit
  // glyphs=classic|katakana|digits|binary|hex|custom, glyphs_mirrored=0|1, glyphs_text=the
  // custom set's text (kept as keptGlyphText keeps it).
  GlyphChoice glyphs{};
  PictureSize pictureSize() const { return fitPictures ? PictureSize::Fit : PictureSize::Own; }
  bool operator==(const ExtensionSettings&) const = default;
};

// What could not be used, for a note on stderr: the line (from 1), or 0 for the whole file.
struct ExtensionProblem {
  int line = 0;
  std::string reason;
  bool operator==(const ExtensionProblem&) const = default;
};

// The values the text sets; every key it does not set (or sets to a value it cannot take)
// keeps its default. What could not be used goes to `problems`.
ExtensionSettings parseExtensions(std::string_view text, std::vector<ExtensionProblem>& problems);

// The file's text holding `values`: the text as it stands on disk (empty when there is
// none), with the first line of each known key set to its value, later lines of that key
// dropped, and the keys it lacks whose value is not the default appended in the table's
// order (a key missing means its default). Every other line is kept as
// it stood, with its own line end; the lines of keys are written with LF.
std::string formatExtensions(std::string_view onDisk, const ExtensionSettings& values);

// --- Disk.

// Beside the settings file: the folder the program chose for VeltraTarnith.dat.
std::string extensionPathFor(const std::string& settingsPath);
// The file's values. Missing: the defaults, silently. A file that cannot be read, is no
// regular file or is larger than kMaxExtensionFileBytes gives the defaults; that and every
// damaged line is described in `notes`, one line each, naming the file.
ExtensionSettings loadExtensionFile(const std::string& path, std::vector<std::string>& notes);
// Writes `values`, keeping the rest of the file. Nothing is written when the text would not
// change, nor when there is no file and every value is its default (a missing file means
// the defaults). Throws Error("File access denied" + the path) when the file is there but
// cannot be read whole (its other lines would be lost), or cannot be written.
void saveExtensionFile(const std::string& path, const ExtensionSettings& values);

}  // namespace veltra
