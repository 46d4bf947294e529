// The second settings file: its key table, reading and writing its text, and the disk.
#include "settings/extension_file.h"

#include <algorithm>
#include <array>
#include <optional>

#include "host/error.h"
#include "host/utf8.h"
#include "settings/settings_file.h"

namespace veltra {

namespace {

// One key of the file: its name, how its value is read into the settings and written from
// them. A later setting is one more row.
struct ExtensionKey {
  std::string_view name;
  // False when the value is none the key takes; the settings are then left as they were.
  bool (*read)(std::string_view value, ExtensionSettings& into);
  std::string_view (*write)(const ExtensionSettings& from);
  // The values it takes, for the note on a value it cannot.
  std::string_view takes;
};

bool readPictureSize(std::string_view value, ExtensionSettings& into) {
  if (value == "own")
    into.fitPictures = false;
  else if (value == "fit")
    into.fitPictures = true;
  else
    return false;
  return true;
}

std::string_view writePictureSize(const ExtensionSettings& from) { return from.fitPictures ? "fit" : "own"; }

bool readGlyphs(std::string_view value, ExtensionSettings& into) {
  return glyphSetKindNamed(value, into.glyphs.kind);
}

std::string_view writeGlyphs(const ExtensionSettings& from) { return glyphSetKindName(from.glyphs.kind); }

bool readGlyphsMirrored(std::string_view value, ExtensionSettings& into) {
  if (value != "0" && value != "1") return false;
  into.glyphs.mirrored = value == "1";
  return true;
}

std::string_view writeGlyphsMirrored(const ExtensionSettings& from) {
  return from.glyphs.mirrored ? "1" : "0";
}

// Any text of one line is a text; the characters the custom set cannot show are passed over
// when it is made (host/glyph_set.h), and the blanks around it are the line's.
bool readGlyphsText(std::string_view value, ExtensionSettings& into) {
  into.glyphs.text = keptGlyphText(value);
  return true;
}

std::string_view writeGlyphsText(const ExtensionSettings& from) { return from.glyphs.text; }

constexpr std::array kKeys = {
    ExtensionKey{"picture_size", readPictureSize, writePictureSize, "own or fit"},
    ExtensionKey{"glyphs", readGlyphs, writeGlyphs, "classic, katakana, digits, binary, hex or custom"},
    ExtensionKey{"glyphs_mirrored", readGlyphsMirrored, writeGlyphsMirrored, "0 or 1"},
    ExtensionKey{"glyphs_text", readGlyphsText, writeGlyphsText, "a text"},
};

const ExtensionSettings kDefaults;

bool isDefault(const ExtensionKey& key, const ExtensionSettings& values) {
  return key.write(values) == key.write(kDefaults);
}

const ExtensionKey* keyNamed(std::string_view name) {
  for (const ExtensionKey& key : kKeys)
    if (key.name == name) return &key;
  return nullptr;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF) without
// control characters other than tab.
bool cleanUtf8(std::string_view s) {
  while (!s.empty()) {
    const auto c = static_cast<unsigned char>(s[0]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
    const size_t length = decodeUtf8(s).length;
    if (length == 0) return false;
    s.remove_prefix(length);
  }
  return true;
}

// One line of the text as read: what it says, and the line as it stood.
struct Line {
  std::string_view text;  // without its end
  bool crlf = false;      // it ended with CR LF, or a CR closing the text (else LF, or nothing)
  enum class Kind { Blank, Comment, Entry, Damaged } kind = Kind::Blank;
  std::string_view key, value;  // an entry's, trimmed
  std::string_view damage;      // why a damaged line is
};

Line lineOf(std::string_view text) {
  Line line;
  line.text = text;
  const std::string_view content = trimmed(text);
  if (content.empty()) return line;
  if (content.front() == '#' || content.front() == ';') {
    line.kind = Line::Kind::Comment;
    return line;
  }
  line.kind = Line::Kind::Damaged;
  if (!cleanUtf8(text)) {
    line.damage = "not text in UTF-8";
    return line;
  }
  const size_t equals = content.find('=');
  if (equals == std::string_view::npos) {
    line.damage = "no key=value";
    return line;
  }
  line.key = trimmed(content.substr(0, equals));
  if (line.key.empty()) {
    line.damage = "no key before '='";
    return line;
  }
  line.value = trimmed(content.substr(equals + 1));
  line.kind = Line::Kind::Entry;
  return line;
}

std::vector<Line> linesOf(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<Line> lines;
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    // A CR closing the text ends its last line as CRLF would: kept as part of the line, it
    // would read as a damaged line once a write had put an LF after it.
    const bool crlf = line.ends_with('\r');
    if (crlf) line.remove_suffix(1);
    lines.push_back(lineOf(line));
    lines.back().crlf = crlf;
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
  return lines;
}

std::string quoted(std::string_view s) {
  std::string q(1, '"');
  q.append(s).push_back('"');
  return q;
}

}  // namespace

ExtensionSettings parseExtensions(std::string_view text, std::vector<ExtensionProblem>& problems) {
  ExtensionSettings values;
  std::vector<std::string_view> seen;
  const std::vector<Line> lines = linesOf(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const int number = static_cast<int>(i) + 1;
    if (line.kind == Line::Kind::Damaged) {
      problems.push_back({number, std::string(line.damage)});
      continue;
    }
    if (line.kind != Line::Kind::Entry) continue;
    const ExtensionKey* key = keyNamed(line.key);
    if (!key) continue;  // a key of a later version, or of nobody: kept, not used
    if (std::find(seen.begin(), seen.end(), key->name) != seen.end()) {
      problems.push_back({number, std::string(key->name) + " given again; the first one counts"});
      continue;
    }
    seen.push_back(key->name);
    if (!key->read(line.value, values))
      problems.push_back({number, std::string(key->name) + ": " + quoted(line.value) + " is not " +
                                      std::string(key->takes)});
  }
  return values;
}

std::string formatExtensions(std::string_view onDisk, const ExtensionSettings& values) {
  // A line kept is written back with its own end, and the byte order mark stays: another
  // writing then reads every line as this one did.
  std::string text(onDisk.starts_with(kByteOrderMark) ? kByteOrderMark : std::string_view());
  std::vector<std::string_view> written;
  auto writeKey = [&](const ExtensionKey& key) {
    text.append(key.name).append("=").append(key.write(values)).append("\n");
    written.push_back(key.name);
  };
  for (const Line& line : linesOf(onDisk)) {
    const ExtensionKey* key = line.kind == Line::Kind::Entry ? keyNamed(line.key) : nullptr;
    if (!key) {
      text.append(line.text).append(line.crlf ? "\r\n" : "\n");
    } else if (std::find(written.begin(), written.end(), key->name) == written.end()) {
      writeKey(*key);
    }
  }
  for (const ExtensionKey& key : kKeys)
    if (std::find(written.begin(), written.end(), key.name) == written.end() && !isDefault(key, values))
      writeKey(key);
  return text;
}

std::string extensionPathFor(const std::string& settingsPath) {
#ifdef _WIN32
  const size_t slash = settingsPath.find_last_of("/\\");
#else
  const size_t slash = settingsPath.rfind('/');
#endif
  const std::string folder = slash == std::string::npos ? std::string() : settingsPath.substr(0, slash + 1);
  return folder + std::string(kExtensionFileName);
}

namespace {

// The file's text; nothing when there is none; throws Error when it is there but is no
// file of ours to read (unreadable, no regular file, too large).
std::optional<std::string> readExtensionText(const std::string& path) {
  if (settingsFileMissing(path)) return std::nullopt;
  std::string text = readSettingsBytes(path);
  if (text.size() > kMaxExtensionFileBytes)
    throw Error("larger than " + std::to_string(kMaxExtensionFileBytes >> 10) + " KB");
  return text;
}

}  // namespace

ExtensionSettings loadExtensionFile(const std::string& path, std::vector<std::string>& notes) {
  const std::string name(kExtensionFileName);
  std::optional<std::string> text;
  try {
    text = readExtensionText(path);
  } catch (const Error& e) {
    notes.push_back(name + ": not read (" + e.what() + "); its settings take their defaults");
    return {};
  }
  if (!text) return {};
  std::vector<ExtensionProblem> problems;
  const ExtensionSettings values = parseExtensions(*text, problems);
  for (const ExtensionProblem& p : problems)
    notes.push_back(name + ", line " + std::to_string(p.line) + ": " + p.reason + "; not used");
  return values;
}

void saveExtensionFile(const std::string& path, const ExtensionSettings& values) {
  const std::string denied = std::string(kFileAccessDenied) + "\n" + path;
  std::optional<std::string> onDisk;
  try {
    onDisk = readExtensionText(path);
  } catch (const Error&) {
    throw Error(denied);
  }
  if (!onDisk && values == ExtensionSettings{}) return;
  const std::string text = formatExtensions(onDisk.value_or(std::string()), values);
  if (onDisk && text == *onDisk) return;
  try {
    writeSettingsBytes(path, text);
  } catch (const Error&) {
    throw Error(denied);
  }
}

}  // namespace veltra
