#pragma once
// The settings file VeltraTarnith.dat: seven settings lines, the music paths up to
// "endMusic", the picture paths up to "endPictures". Every line written ends with CR LF;
// reading takes LF or CR LF. Paths are kept as the system's text (settings_encoding.h says
// how the file stores it).
//
// The text side (parse, format, rewrite) works on byte strings and never touches the disk,
// so it can be tested and fuzzed on its own; the disk side reads and writes whole files.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/color.h"
#include "host/font.h"
#include "settings/path_list.h"
#include "settings/settings.h"

namespace veltra {

inline constexpr std::string_view kSettingsFileName = "VeltraTarnith.dat";
inline constexpr const char* kFileAccessDenied = "File access denied";
inline constexpr const char* kInvalidNumericInput = "Invalid numeric input";

// Whether a list entry names an existing file (a directory does not count).
using FileExists = std::function<bool(const std::string& path)>;

// What a reading found besides the values.
struct SettingsReport {
  // The line (from 1) of the first number that is no 32-bit integer; 0 when there was none.
  int badNumberLine = 0;
  // Lines of a list past the kMaxListEntries entries it holds: passed over unread.
  size_t musicPassedOver = 0;
  size_t picturesPassedOver = 0;
  // Those lines themselves, in their order, each ended by CR LF: the user's own lines, which
  // the exit rewrite keeps after the list's rewritten part.
  std::string musicUnread;
  std::string picturesUnread;
  // The bytes the seven settings lines were read from (empty after a bad number): the exit
  // rewrite writes them again when the file has gone meanwhile.
  std::string settingsPart;
};

// Reads the file's bytes into `values`, changing only what the file says: flags are only
// ever set to true, the lists are appended to; both lists end with their markers. A number
// that is no integer ("Invalid numeric input", for the caller to report) does not stop the
// reading: its group and the settings lines after it take the default file's values, and
// the lists are read from line 8 on, where SAVE puts them.
SettingsReport parseSettings(std::string_view bytes, Settings& values, const FileExists& exists);

// The whole file as SAVE writes it: the settings lines, then each list up to its marker.
std::string formatSettings(const Settings& settings);

// The file written when there is none.
std::string defaultSettingsText();
// The settings that file holds.
Settings defaultSettings();

// The file as the saver leaves it at exit: the first seven lines of `onDisk` unchanged (in
// the form SAVE writes, from the values they read as, when those seven lines alone would read
// differently), then both lists rotated to start at their current entries (music only when
// it plays), each followed by the lines its reading passed over. Nothing when the settings
// part on disk holds a number that is no integer: such a file is left for the user to mend.
struct RewriteLists {
  const PathList& musicBox;
  uint16_t musicIndex;
  bool musicEnabled;
  const PathList& picturesBox;
  uint16_t pictureIndex;
  // SettingsReport::musicUnread and picturesUnread of the reading.
  std::string_view musicUnread = {};
  std::string_view picturesUnread = {};
};
std::optional<std::string> rewriteSettingsText(std::string_view onDisk, const RewriteLists& lists);

// --- Disk.

// Where the file lives: beside the executable, unless that folder cannot be written and
// holds no settings file, or is a system folder (under /usr, where a package or
// `make install` puts the program: no user's file belongs there, not even root's); then in
// `configHome`/veltra-tarnith/ (when configHome is known).
std::string settingsPathFor(const std::string& programDir, const std::string& configHome);
// $XDG_CONFIG_HOME when absolute, else $HOME/.config, else .config in the account's home
// folder; empty when none is known.
std::string userConfigHome();

bool regularFileExists(const std::string& path);
// Whether nothing is there, also at the end of a link; false for what exists but cannot be
// looked at (a loop of links, a folder that cannot be searched), which a read then refuses.
bool settingsFileMissing(const std::string& path);
// Far more than two full lists of long paths; a larger file is no settings file of ours.
inline constexpr int64_t kMaxSettingsFileBytes = 64 << 20;
// The whole file's bytes. Throws Error("File access denied") when it cannot be opened or
// read, or is no regular file (a FIFO or a device would hold the program up), or is larger
// than kMaxSettingsFileBytes.
std::string readSettingsBytes(const std::string& path);
// The settings file's text: its bytes decoded as settings_encoding.h says (a byte-order mark
// and UTF-8, or the system's code page). Throws as readSettingsBytes.
std::string readSettingsFile(const std::string& path);
// Replaces the file in one step: a temporary file beside it, written, synced and renamed
// over the old one, so a failure part way leaves the old file whole. A symbolic link is
// written through: the file it leads to is replaced, the link stays. Creates the folder when
// missing. Throws Error("File access denied").
//
// Reading and writing follow a link only when it belongs to the running user or to root:
// in a folder others may write, a link someone else planted would otherwise have the
// program read or replace a file of their choosing with this user's rights.
void writeSettingsBytes(const std::string& path, std::string_view bytes);
// The settings file's text written as writeSettingsBytes does, in the system's code page
// when it holds every character, else as UTF-8 behind a byte-order mark.
void writeSettingsFile(const std::string& path, std::string_view text);
// The rewrite at the saver's exit (rewriteSettingsText) on the file at `path`. A file removed
// while the saver ran is written again from `settingsPartAsRead` (SettingsReport::settingsPart
// of the reading the saver ran with), so nothing the user had is lost. A file damaged
// meanwhile is left as it is. Throws Error("File access denied").
void rewriteSettingsFile(const std::string& path, std::string_view settingsPartAsRead,
                         const RewriteLists& lists);
// Removes what a write cut short (the process killed) left behind: files of this user named
// as the temporary files of writeSettingsFile (the file's name, a dot, six letters or
// digits) beside the file or beside the file its link leads to, and older than a minute, so
// a write under way in another copy of the program is never touched. Returns how many.
size_t removeStaleTemporaries(const std::string& path);

}  // namespace veltra
