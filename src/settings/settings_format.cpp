// The text of the settings file: reading it into values, writing it from the dialog, the
// defaults and the rotated rewrite. Nothing here touches the disk.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "settings/settings_file.h"

namespace veltra {

namespace {

// A number that is no integer, and where it starts in the text.
struct BadNumber {
  size_t pos;
};

// A cursor over the file's bytes with the file's reading rules.
class TextReader {
 public:
  explicit TextReader(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }

  // One optionally signed decimal 32-bit integer. Every character of code 32 or below before
  // it is skipped, line ends included, so a group of numbers may run over lines. The number
  // is the run of up to 32 characters up to the next such character; at the end of the file
  // it reads 0.
  int32_t readInt() {
    while (!atEnd() && isBlank(text_[pos_])) ++pos_;
    const size_t start = pos_;
    while (!atEnd() && pos_ - start < kMaxNumberChars && !isBlank(text_[pos_])) ++pos_;
    if (start == pos_) return 0;
    const std::optional<int32_t> value = toInt(text_.substr(start, pos_ - start));
    if (!value) throw BadNumber{start};
    return *value;
  }

  // The rest of the current line, without its end (LF or CR LF); the cursor moves past it.
  std::string readLine() {
    const size_t lf = text_.find('\n', pos_);
    const size_t end = lf == std::string_view::npos ? text_.size() : lf;
    size_t contentEnd = end;
    if (lf != std::string_view::npos && contentEnd > pos_ && text_[contentEnd - 1] == '\r') --contentEnd;
    std::string line(text_.substr(pos_, contentEnd - pos_));
    pos_ = lf == std::string_view::npos ? text_.size() : lf + 1;
    return line;
  }

  void skipLine() { readLine(); }

  size_t position() const { return pos_; }

  // The line (from 1) that holds the byte at `pos`.
  int lineOf(size_t pos) const {
    const size_t end = std::min(pos, text_.size());
    return 1 + static_cast<int>(
                   std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
  }

 private:
  static constexpr size_t kMaxNumberChars = 32;

  static bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

  static std::optional<int32_t> toInt(std::string_view token) {
    bool negative = false;
    if (token.front() == '+' || token.front() == '-') {
      negative = token.front() == '-';
      token.remove_prefix(1);
    }
    if (token.empty()) return std::nullopt;
    int64_t value = 0;
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (const char c : token) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
      if (value > limit) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -value : value);
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// The low 16 bits of a number read: flags, size and style code are kept in 16 bits.
uint16_t low16(int32_t v) { return static_cast<uint16_t>(v); }
// The low 8 bits: colour components and levels (so 256 reads as 0).
uint8_t low8(int32_t v) { return static_cast<uint8_t>(v); }
// A level outside 1..5 would divide by zero in the field set-up; the file keeps what the
// user wrote until the next save.
uint8_t level(int32_t v) { return std::clamp<uint8_t>(low8(v), 1, 5); }

void appendLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append("\r\n");
}

void appendNumbers(std::string& out, std::initializer_list<long long> numbers) {
  std::string line;
  for (const long long n : numbers) {
    if (!line.empty()) line += ' ';
    line += std::to_string(n);
  }
  appendLine(out, line);
}

// The kinds of settings line. Each kind reads and writes the fields it is given, so a field
// is named once, in the table below. A group of numbers applies nothing until all its
// numbers have been read (the braces read them left to right).

// Flags, each set true by a 1 in its low 16 bits and left as it is by any other number.
template <bool StoredSettings::*... flag>
struct FlagsLine {
  static void read(TextReader& in, Settings& v) {
    const std::array<int32_t, sizeof...(flag)> n{((void)flag, in.readInt())...};
    in.skipLine();
    size_t i = 0;
    ((low16(n[i++]) == 1 ? void(v.*flag = true) : void()), ...);
  }
  static void write(std::string& out, const Settings& v) { appendNumbers(out, {v.*flag...}); }
};

// The whole line, any length, nothing trimmed.
struct FontNameLine {
  static void read(TextReader& in, Settings& v) { v.font.name = in.readLine(); }
  static void write(std::string& out, const Settings& v) { appendLine(out, v.font.name); }
};

// Size and style code. A size of 0 is the automatic size and leaves the height as it was; a
// style code above bold italic leaves the style as it was.
struct FontSizeLine {
  static void read(TextReader& in, Settings& v) {
    const int32_t size = in.readInt(), style = in.readInt();
    in.skipLine();
    if (low16(size) == 0)
      v.autoFontSize = true;
    else
      v.font.height = low16(size);
    if (low16(style) <= kBoldItalic) v.font.style = static_cast<uint8_t>(low16(style));
  }
  // A height of either sign is written as its absolute value (the font dialog's may be a
  // character height).
  static void write(std::string& out, const Settings& v) {
    const long long size = v.autoFontSize ? 0 : std::llabs(static_cast<long long>(v.font.height));
    appendNumbers(out, {size, v.font.style & kBoldItalic});
  }
};

// R G B, each component its low 8 bits.
template <Color StoredSettings::*colour>
struct ColorLine {
  static void read(TextReader& in, Settings& v) {
    const int32_t r = in.readInt(), g = in.readInt(), b = in.readInt();
    in.skipLine();
    v.*colour = rgb(low8(r), low8(g), low8(b));
  }
  static void write(std::string& out, const Settings& v) {
    appendNumbers(out, {redOf(v.*colour), greenOf(v.*colour), blueOf(v.*colour)});
  }
};

// Levels 1..5.
template <uint8_t StoredSettings::*... field>
struct LevelsLine {
  static void read(TextReader& in, Settings& v) {
    const std::array<int32_t, sizeof...(field)> n{((void)field, in.readInt())...};
    in.skipLine();
    size_t i = 0;
    ((v.*field = level(n[i++])), ...);
  }
  static void write(std::string& out, const Settings& v) { appendNumbers(out, {v.*field...}); }
};

// One line of the settings part: its text in the default file, its reading and its writing.
struct SettingsLine {
  std::string_view defaultText;
  void (*read)(TextReader&, Settings&);
  void (*write)(std::string&, const Settings&);
};

template <typename Kind>
constexpr SettingsLine line(std::string_view defaultText) {
  return {defaultText, Kind::read, Kind::write};
}

// The seven settings lines, in file order: the one list of the settings' fields. Parsing,
// SAVE, the rewrite and the defaults all go through it.
using S = StoredSettings;
constexpr std::array kSettingsLines = {
    line<FlagsLine<&S::slideShowMode, &S::solidMode, &S::musicEnabled>>("0 0 0"),
    line<FontNameLine>("Fixedsys"),
    line<FontSizeLine>("13 1"),
    line<ColorLine<&S::headColor>>("255 255 255"),
    line<ColorLine<&S::fontColor>>("0 128 0"),
    line<ColorLine<&S::backColor>>("0 0 0"),
    line<LevelsLine<&S::intensity, &S::lengthFactor, &S::speed>>("1 1 1"),
};

// Reads the settings part. A number that is no integer leaves its group and every group after
// it to the default file's lines, so what runs is what was read plus the defaults; returns
// that number's line, 0 when all was read.
int readSettingsPart(TextReader& in, Settings& v) {
  for (size_t group = 0; group < kSettingsLines.size(); ++group) {
    try {
      kSettingsLines[group].read(in, v);
    } catch (const BadNumber& bad) {
      for (size_t rest = group; rest < kSettingsLines.size(); ++rest) {
        TextReader defaults(kSettingsLines[rest].defaultText);
        kSettingsLines[rest].read(defaults, v);
      }
      return in.lineOf(bad.pos);
    }
  }
  return 0;
}

// Appends the entries whose file exists up to the marker, which is appended too (also when
// the file ends before it). The count starts at -1 and counts every entry appended. The
// 16-bit list index reaches 65535 entries: the lines past those are passed over unread
// (their number is returned, the lines go to `unread`), so a list is never played or
// rewritten rotated at a wrapped index.
size_t readList(TextReader& in, PathList& list, const FileExists& exists, std::string& unread) {
  int32_t& count = list.count;
  count = -1;
  size_t taken = 0, passedOver = 0;
  while (!in.atEnd()) {
    std::string line = in.readLine();
    if (line == list.marker()) {
      list.append(std::move(line));
      ++count;
      return passedOver;
    }
    if (taken == kMaxListEntries) {
      if (!line.empty()) {
        ++passedOver;
        appendLine(unread, line);
      }
    } else if (exists(line)) {
      list.append(std::move(line));
      ++count;
      ++taken;
    }
  }
  list.appendMarker();
  ++count;
  return passedOver;
}

// The list as it is walked from `start` (see PathList::forEachFrom), then the lines its
// reading passed over, then the marker.
void appendList(std::string& out, const PathList& list, size_t start = 0, std::string_view unread = {}) {
  list.forEachFrom(start, [&](const std::string& entry) { appendLine(out, entry); });
  out.append(unread);
  appendLine(out, list.marker());
}

// Whether these seven lines, with a list after them, read as exactly `expected` and end the
// settings part where they end.
bool readsBackAs(const std::string& settingsPart, const Settings& expected) {
  const std::string text = settingsPart + std::string(kMusicMarker) + "\r\n";
  TextReader in(text);
  Settings v;
  return readSettingsPart(in, v) == 0 && in.position() == settingsPart.size() && v == expected;
}

// The seven settings lines of these values.
void appendSettingsLines(std::string& out, const Settings& v) {
  for (const SettingsLine& line : kSettingsLines) line.write(out, v);
}

}  // namespace

SettingsReport parseSettings(std::string_view bytes, Settings& values, const FileExists& exists) {
  SettingsReport report;
  TextReader in(bytes);
  report.badNumberLine = readSettingsPart(in, values);
  TextReader lists(bytes);
  if (report.badNumberLine == 0) {
    report.settingsPart = std::string(bytes.substr(0, in.position()));
    lists = in;
  } else {
    // Where the settings part of a damaged file ends is unknown: the lists are read from
    // where SAVE puts them, and the settings lines met there are no files and drop out.
    for (size_t line = 0; line < kSettingsLines.size(); ++line) lists.skipLine();
  }
  report.musicPassedOver = readList(lists, values.musicBox, exists, report.musicUnread);
  report.picturesPassedOver = readList(lists, values.picturesBox, exists, report.picturesUnread);
  return report;
}

std::string formatSettings(const Settings& settings) {
  std::string out;
  appendSettingsLines(out, settings);
  appendList(out, settings.musicBox);
  appendList(out, settings.picturesBox);
  return out;
}

std::string defaultSettingsText() {
  std::string out;
  for (const SettingsLine& line : kSettingsLines) appendLine(out, line.defaultText);
  appendLine(out, kMusicMarker);
  appendLine(out, kPicturesMarker);
  return out;
}

Settings defaultSettings() {
  Settings v;
  parseSettings(defaultSettingsText(), v, [](const std::string&) { return false; });
  return v;
}

std::optional<std::string> rewriteSettingsText(std::string_view onDisk, const RewriteLists& lists) {
  TextReader in(onDisk);
  Settings disk;
  if (readSettingsPart(in, disk) != 0) return std::nullopt;
  // The settings part as it stands on disk, unless those lines alone read differently
  // (numbers of one group over several lines, line ends the reader does not take).
  TextReader raw(onDisk);
  std::string out;
  for (size_t line = 0; line < kSettingsLines.size(); ++line) appendLine(out, raw.readLine());
  if (!readsBackAs(out, disk)) {
    out.clear();
    appendSettingsLines(out, disk);
  }
  const size_t musicStart = lists.musicEnabled ? lists.musicIndex : 0;
  appendList(out, lists.musicBox, musicStart, lists.musicUnread);
  appendList(out, lists.picturesBox, lists.pictureIndex, lists.picturesUnread);
  return out;
}

}  // namespace veltra
