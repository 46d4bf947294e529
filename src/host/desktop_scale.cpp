#include "host/desktop_scale.h"

#include <optional>

namespace veltra {

namespace {

constexpr std::string_view kXftDpi = "Xft.dpi";
constexpr double kUnscaledDpi = 96;
// Far beyond any screen: a larger number is a damaged entry, not a scale.
constexpr double kMaxDpi = 96 * 16;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Digits with an optional fraction ("192", "144.0"), read without the locale (whose decimal
// point need not be a dot); nothing else on the line.
std::optional<double> decimal(std::string_view s) {
  double value = 0, unit = 1;
  bool digits = false, fraction = false;
  for (char c : s) {
    if (c == '.' && !fraction) {
      fraction = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (fraction)
        value += (unit /= 10) * (c - '0');
      else if (value <= kMaxDpi)  // stops growing long before it could overflow
        value = value * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return digits ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

double xftDpiScale(std::string_view resources) {
  std::optional<double> dpi;
  // One "name: value" a line; the last one that names Xft.dpi counts, as a later merge does.
  while (!resources.empty()) {
    const size_t end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != kXftDpi) continue;
    dpi = decimal(trimmed(line.substr(colon + 1)));
  }
  if (!dpi || !(*dpi > 0) || *dpi > kMaxDpi) return 1;
  return *dpi / kUnscaledDpi;
}

}  // namespace veltra
