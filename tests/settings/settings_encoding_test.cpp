// How VeltraTarnith.dat's text is stored: the code page while it holds every character, else
// UTF-8 behind a byte-order mark; read back by the mark, by valid non-ASCII UTF-8, else as the
// code page. Windows' codec is stood in for by Latin-1 (one byte per character up to U+00FF,
// as cp1252 is for the letters below), so the decisions are tested here on Linux.
#include "settings/settings_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings/settings_file.h"
#include "test_support.h"

namespace veltra {
namespace {

// Latin-1 as the code page, UTF-8 as the program's text (as on Windows).
class Latin1Codec : public TextCodec {
 public:
  std::string fromCodePage(std::string_view bytes) const override {
    std::string text;
    for (char c : bytes) appendUtf8(text, static_cast<unsigned char>(c));
    return text;
  }
  std::optional<std::string> toCodePage(std::string_view text) const override {
    if (!isValidUtf8(text)) return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < text.size();) {
      const unsigned char lead = static_cast<unsigned char>(text[i]);
      if (lead < 0x80) {
        bytes += static_cast<char>(lead);
        ++i;
      } else if (lead == 0xC2 || lead == 0xC3) {
        bytes += static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        i += 2;
      } else {
        return std::nullopt;
      }
    }
    return bytes;
  }
  std::string fromUtf8(std::string_view utf8) const override { return std::string(utf8); }
  std::string toUtf8(std::string_view text) const override { return std::string(text); }

 private:
  static void appendUtf8(std::string& out, unsigned c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
};

const std::string kBom = "\xEF\xBB\xBF";
const std::string kCafeUtf8 = "C:\\pics\\caf\xC3\xA9.jpg";                           // café
const std::string kCafeLatin1 = "C:\\pics\\caf\xE9.jpg";                             // the code page's bytes
const std::string kPhotoUtf8 = "C:\\pics\\\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE.jpg";     // Фото
const std::string kGreekCjk = "C:\\\xCE\xB5\xCE\xBB\\\xE5\x86\x99\xE7\x9C\x9F.bmp";  // ελ\写真

TEST(SettingsEncoding, ReadsTheMarkValidUtf8AndTheCodePage) {
  const Latin1Codec latin1;
  const struct {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"plain ASCII: the code page, as it is", "0 0 0\r\nFixedsys\r\n", "0 0 0\r\nFixedsys\r\n"},
      {"code-page bytes that are no UTF-8", kCafeLatin1 + "\r\n", kCafeUtf8 + "\r\n"},
      {"the mark: UTF-8, the mark dropped", kBom + kPhotoUtf8 + "\r\n", kPhotoUtf8 + "\r\n"},
      {"the mark before plain ASCII", kBom + "endMusic\r\n", "endMusic\r\n"},
      {"Notepad's UTF-8 without a mark", kGreekCjk + "\r\n" + kCafeUtf8, kGreekCjk + "\r\n" + kCafeUtf8},
      {"an overlong form is no UTF-8", "a\xC0\xAF", "a\xC3\x80\xC2\xAF"},
      {"a cut sequence at the end is no UTF-8", "x\xD0", "x\xC3\x90"},
      {"a surrogate is no UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
      {"the mark alone", kBom, ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decodeSettingsText(c.bytes, latin1), c.text);
  }
}

TEST(SettingsEncoding, WritesTheCodePageWhileItHoldsEveryCharacterElseUtf8WithTheMark) {
  const Latin1Codec latin1;
  const struct {
    const char* what;
    std::string text;
    std::string bytes;
  } cases[] = {
      {"the default file: byte for byte", defaultSettingsText(), defaultSettingsText()},
      {"a code-page path: its code-page bytes", kCafeUtf8 + "\r\n", kCafeLatin1 + "\r\n"},
      {"one Cyrillic path among others", kCafeUtf8 + "\r\n" + kPhotoUtf8 + "\r\n",
       kBom + kCafeUtf8 + "\r\n" + kPhotoUtf8 + "\r\n"},
      {"Greek and CJK", kGreekCjk, kBom + kGreekCjk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = encodeSettingsText(c.text, latin1);
    EXPECT_EQ(bytes, c.bytes);
    // Read back, nothing is lost.
    EXPECT_EQ(decodeSettingsText(bytes, latin1), c.text);
  }
}

// Windows' own codec and files are tested under wine (tests/windows).
#ifndef _WIN32
// On Linux paths are bytes: a mark is skipped, none is written, nothing else changes.
TEST(SettingsEncoding, LinuxKeepsTheBytesAndSkipsAMark) {
  const TextCodec& bytes = systemTextCodec();
  EXPECT_EQ(decodeSettingsText(kBom + kPhotoUtf8, bytes), kPhotoUtf8);
  EXPECT_EQ(decodeSettingsText(kCafeLatin1, bytes), kCafeLatin1);
  EXPECT_EQ(decodeSettingsText(kGreekCjk, bytes), kGreekCjk);
  EXPECT_EQ(encodeSettingsText(kPhotoUtf8, bytes), kPhotoUtf8);
  EXPECT_EQ(encodeSettingsText(kCafeLatin1, bytes), kCafeLatin1);
}

// A file Windows wrote with the mark loads here with its names, and a save writes it
// without the mark, which Windows reads as UTF-8 again.
TEST(SettingsEncoding, AMarkedFileFromWindowsLoadsAndSavesWithItsNames) {
  test::TempDir dir;
  const std::string picture = dir.write("\xCF\x86\xCF\x89\xCF\x84\xCE\xBF.bmp", "BM").string();  // φωτο.bmp
  const std::string path = dir.dir() + "VeltraTarnith.dat";
  std::string text = defaultSettingsText();
  text.insert(text.find("endPictures"), picture + "\r\n");
  dir.write("VeltraTarnith.dat", kBom + text);
  Settings values;
  parseSettings(readSettingsFile(path), values, regularFileExists);
  ASSERT_EQ(values.picturesBox.markerIndex(), 1u);
  EXPECT_EQ(values.picturesBox[0], picture);
  writeSettingsFile(path, formatSettings(values));
  EXPECT_EQ(readSettingsBytes(path), text);
}
#endif

}  // namespace
}  // namespace veltra
