#pragma once
#include <cstddef>
#include <string_view>

namespace veltra {

// One UTF-8 sequence at the start of `s`: its character and length, or length 0 when the
// sequence is broken (a stray or missing continuation byte, an overlong form, a surrogate,
// beyond U+10FFFF, cut off at the end).
struct Utf8Char {
  char32_t c = 0;
  size_t length = 0;
};
// `s` must not be empty.
Utf8Char decodeUtf8(std::string_view s);

}  // namespace veltra
