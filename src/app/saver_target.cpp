/*
 * Works out where a saver run draws, from its arguments first and then from a variable;
 * parseWindowId checks the ids of both.
 */
#include "app/saver_target.h"

namespace veltra {

std::optional<uint32_t> parseWindowId(std::string_view text) {
  int base = 10;
  // A lone "0x" stays decimal and fails at the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Ten characters cannot overflow the 64-bit sum, as ten hex digits stay below 2^40; the range
  // check after the loop refuses ids such as 4294967296.
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (const char ch : text) {
    int digit;
    if (ch >= '0' && ch <= '9') {
      digit = ch - '0';
    } else if (base == 16 && ch >= 'a' && ch <= 'f') {
      digit = ch - 'a' + 10;
    } else if (base == 16 && ch >= 'A' && ch <= 'F') {
      digit = ch - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
  }
  if (value == 0 || value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(value);
}

SaverTarget saverTarget(int argc, const char* const* argv, const char* windowVariable) {
  bool desktop = false;
  for (int i = 2; i < argc; ++i) {
    // Only noted here, since a window option further on or the variable still takes precedence.
    desktop = desktop || std::string_view(argv[i]) == "--root";
    const std::string_view arg = argv[i];
    if (arg != "--window-id" && arg != "-window-id") continue;
    const std::optional<uint32_t> id = i + 1 < argc ? parseWindowId(argv[i + 1]) : std::nullopt;
    if (!id) return {SaverTarget::Kind::Invalid, 0};
    return {SaverTarget::Kind::Window, *id};
  }
  if (windowVariable) {
    if (const std::optional<uint32_t> id = parseWindowId(windowVariable))
      return {SaverTarget::Kind::Window, *id};
  }
  if (desktop) return {SaverTarget::Kind::Desktop, 0};
  return {};
}

}  // namespace veltra
