/*
 * Turns the settings file's bytes into the program's text and back. Decoding picks its path from
 * the bytes alone; encoding tries the code page first.
 */
#include "settings/settings_encoding.h"

#include <algorithm>

namespace veltra {

bool isPlainAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    size_t length = 0;
    // Narrowed below for four lead bytes: E0 80 80 fails because 80 is under A0, while E2 82 AC
    // passes.
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
      return false;
    }
    // Must come before the loop, which would otherwise read past a sequence cut short.
    if (i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char c = static_cast<unsigned char>(bytes[i + k]);
      if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

std::string decodeSettingsText(std::string_view bytes, const TextCodec& codec) {
  // substr clamps, so input shorter than the mark just compares unequal.
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) return codec.fromUtf8(bytes.substr(kUtf8Mark.size()));
  // A code page E9 followed by a letter fails the UTF-8 check and falls through to the code page.
  if (!isPlainAscii(bytes) && isValidUtf8(bytes)) return codec.fromUtf8(bytes);
  return codec.fromCodePage(bytes);
}

std::string encodeSettingsText(std::string_view text, const TextCodec& codec) {
  if (std::optional<std::string> bytes = codec.toCodePage(text)) return *std::move(bytes);
  return std::string(kUtf8Mark) + codec.toUtf8(text);
}

}  // namespace veltra
