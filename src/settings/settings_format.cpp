// The text of the settings file: reading it into values, writing it from the dialog, the
// defaults and the rotated rewrite. Nothing here touches the disk.
#include <algorithm>
#include <cstdlib>

#include "host/error.h"
#include "settings/settings_file.h"

namespace veltra {

namespace {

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
    return toInt(text_.substr(start, pos_ - start));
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

 private:
  static constexpr size_t kMaxNumberChars = 32;

  static bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

  static int32_t toInt(std::string_view token) {
    bool negative = false;
    if (token.front() == '+' || token.front() == '-') {
      negative = token.front() == '-';
      token.remove_prefix(1);
    }
    if (token.empty()) throw Error(kInvalidNumericInput);
    int64_t value = 0;
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (const char c : token) {
      if (c < '0' || c > '9') throw Error(kInvalidNumericInput);
      value = value * 10 + (c - '0');
      if (value > limit) throw Error(kInvalidNumericInput);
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

Color readColor(TextReader& in) {
  const int32_t r = in.readInt(), g = in.readInt(), b = in.readInt();
  in.skipLine();
  return rgb(low8(r), low8(g), low8(b));
}

void readSettingsLines(TextReader& in, SettingsValues& v) {
  {
    const int32_t s = in.readInt(), d = in.readInt(), m = in.readInt();
    in.skipLine();
    if (low16(s) == 1) v.slideShowMode = true;
    if (low16(d) == 1) v.solidMode = true;
    if (low16(m) == 1) v.musicEnabled = true;
  }
  v.canvasFont.name = in.readLine();
  {
    const int32_t size = in.readInt(), style = in.readInt();
    in.skipLine();
    if (low16(size) == 0) {
      v.autoFontSize = true;
    } else {
      v.canvasFont.height = low16(size);
      v.fontDialogHeight = low16(size);
    }
    if (low16(style) <= kBoldItalic) v.canvasFont.style = static_cast<uint8_t>(low16(style));
  }
  v.headColor = readColor(in);
  v.fontColor = readColor(in);
  v.backColor = readColor(in);
  {
    const int32_t i = in.readInt(), l = in.readInt(), s = in.readInt();
    in.skipLine();
    v.intensity = level(i);
    v.lengthFactor = level(l);
    v.speed = level(s);
  }
}

// Appends the entries whose file exists up to the marker, which is appended too (also when
// the file ends before it). The count starts at -1 and counts every entry appended.
void readList(TextReader& in, std::vector<std::string>& list, int32_t& count, std::string_view marker,
              const FileExists& exists) {
  count = -1;
  while (!in.atEnd()) {
    std::string line = in.readLine();
    const bool isMarker = line == marker;
    if (isMarker || exists(line)) {
      list.push_back(std::move(line));
      ++count;
    }
    if (isMarker) return;
  }
  list.emplace_back(marker);
  ++count;
}

// Every walk over a list stops at its marker, so a list is never left without one.
void closeList(std::vector<std::string>& list, int32_t& count, std::string_view marker) {
  if (!list.empty() && list.back() == marker) return;
  list.emplace_back(marker);
  count = static_cast<int32_t>(list.size()) - 1;
}

// The index of the first marker; the list's size when there is none.
size_t markerIndex(const std::vector<std::string>& list, std::string_view marker) {
  return static_cast<size_t>(std::find(list.begin(), list.end(), marker) - list.begin());
}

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

void appendColor(std::string& out, Color c) { appendNumbers(out, {redOf(c), greenOf(c), blueOf(c)}); }

// The entries before the marker, then the marker.
void appendList(std::string& out, const std::vector<std::string>& list, std::string_view marker) {
  const size_t end = markerIndex(list, marker);
  for (size_t i = 0; i < end; ++i) appendLine(out, list[i]);
  appendLine(out, marker);
}

// The list rotated to start at `start`: start up to the marker, then 0 up to start - 1. An
// index past the marker starts at the marker, so nothing beyond it is ever read or written.
void appendRotated(std::string& out, const std::vector<std::string>& list, size_t start,
                   std::string_view marker) {
  const size_t end = markerIndex(list, marker);
  start = std::min(start, end);
  for (size_t i = start; i < end; ++i) appendLine(out, list[i]);
  for (size_t i = 0; i < start; ++i) appendLine(out, list[i]);
  appendLine(out, marker);
}

// Track bars run from 0 to 4 and hold no other position.
long long levelFromPosition(int pos) { return std::clamp(pos, 0, 4) + 1; }

}  // namespace

void parseSettings(std::string_view bytes, SettingsValues& values, const FileExists& exists) {
  TextReader in(bytes);
  try {
    readSettingsLines(in, values);
  } catch (...) {
    closeList(values.musicBox, values.musicCount, kMusicMarker);
    closeList(values.picturesBox, values.pictureCount, kPicturesMarker);
    throw;
  }
  readList(in, values.musicBox, values.musicCount, kMusicMarker, exists);
  readList(in, values.picturesBox, values.pictureCount, kPicturesMarker, exists);
}

std::string formatSettings(const SettingsSnapshot& s) {
  std::string out;
  appendNumbers(out, {s.slideShow && s.pictureCount > 0, s.solid, s.music && s.musicCount > 0});
  appendLine(out, s.fontName);
  const long long size = s.autoSize ? 0 : std::llabs(static_cast<long long>(s.fontHeight));
  appendNumbers(out, {size, s.fontStyle & kBoldItalic});
  appendColor(out, s.first);
  appendColor(out, s.font);
  appendColor(out, s.back);
  appendNumbers(out, {levelFromPosition(s.intensityPos), levelFromPosition(s.lengthPos),
                      levelFromPosition(s.speedPos)});
  appendList(out, s.musicBox, kMusicMarker);
  appendList(out, s.picturesBox, kPicturesMarker);
  return out;
}

std::string defaultSettingsText() {
  std::string out;
  for (const char* line :
       {"0 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1", "endMusic", "endPictures"})
    appendLine(out, line);
  return out;
}

std::string rewriteSettingsText(std::string_view onDisk, const RewriteLists& lists) {
  TextReader in(onDisk);
  std::string out;
  // The settings part stays as it stands on disk; a line missing there reads empty.
  for (int line = 0; line < 7; ++line) appendLine(out, in.readLine());
  const size_t musicStart = lists.musicEnabled ? lists.musicIndex : 0;
  appendRotated(out, lists.musicBox, musicStart, kMusicMarker);
  appendRotated(out, lists.picturesBox, lists.pictureIndex, kPicturesMarker);
  return out;
}

}  // namespace veltra
