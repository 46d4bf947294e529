/*
 * Takes the sequence length from the lead byte, then appends six bits per continuation byte.
 */
#include "host/utf8.h"

namespace veltra {

Utf8Char decodeUtf8(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) return {lead, 1};
  size_t more = 0;
  char32_t c = 0, least = 0;
  if ((lead & 0xE0) == 0xC0)
    more = 1, c = lead & 0x1F, least = 0x80;
  else if ((lead & 0xF0) == 0xE0)
    more = 2, c = lead & 0x0F, least = 0x800;
  else if ((lead & 0xF8) == 0xF0)
    more = 3, c = lead & 0x07, least = 0x10000;
  else
    return {};
  if (s.size() <= more) return {};
  for (size_t k = 1; k <= more; ++k) {
    const auto next = static_cast<unsigned char>(s[k]);
    if ((next & 0xC0) != 0x80) return {};
    // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    c = c << 6 | (next & 0x3F);
  }
  // C0 80 gives 0, below its least of 0x80, and is refused.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
  return {c, more + 1};
}

}  // namespace veltra
