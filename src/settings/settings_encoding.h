#pragma once
// How VeltraTarnith.dat's text is stored. The file holds paths, which on Windows may name
// characters the ANSI code page has no byte for: written in that code page they would turn
// into '?' and the files would be gone at the next start. So the text is written in the code
// page, byte for byte as before, whenever every character of it has a byte there, and
// otherwise as UTF-8 behind a byte-order mark. Reading takes the mark as UTF-8, a file
// without one that is valid UTF-8 and not plain ASCII (as Notepad saves) as UTF-8 too, and
// anything else as the code page.
//
// Inside the program the text is the system's own: UTF-8 on Windows, where the wide calls
// take it; on Linux paths are bytes, kept as they are (a mark is skipped, none is written).
#include <optional>
#include <string>
#include <string_view>

namespace veltra {

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The system's 8-bit code page, as seen from the program's own text.
class TextCodec {
 public:
  virtual ~TextCodec() = default;
  // The program's text from bytes in the code page.
  virtual std::string fromCodePage(std::string_view bytes) const = 0;
  // The code page's bytes for the text; nothing when a character has none there.
  virtual std::optional<std::string> toCodePage(std::string_view text) const = 0;
  // The program's text from UTF-8 bytes (which may be damaged).
  virtual std::string fromUtf8(std::string_view utf8) const = 0;
  // The program's text as UTF-8.
  virtual std::string toUtf8(std::string_view text) const = 0;
};

// Paths are bytes: nothing is converted.
class ByteCodec : public TextCodec {
 public:
  std::string fromCodePage(std::string_view bytes) const override { return std::string(bytes); }
  std::optional<std::string> toCodePage(std::string_view text) const override { return std::string(text); }
  std::string fromUtf8(std::string_view utf8) const override { return std::string(utf8); }
  std::string toUtf8(std::string_view text) const override { return std::string(text); }
};

// The codec of the system the program runs on.
const TextCodec& systemTextCodec();

bool isPlainAscii(std::string_view bytes);
// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// The file's bytes as the program's text.
std::string decodeSettingsText(std::string_view bytes, const TextCodec& codec);
// The program's text as the file's bytes: the code page when it holds every character, else
// the mark and UTF-8.
std::string encodeSettingsText(std::string_view text, const TextCodec& codec);

}  // namespace veltra
