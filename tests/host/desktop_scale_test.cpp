/*
 * Checks the desktop scale factor that xftDpiScale reads from X resource text. One table pairs
 * each text with the factor expected from it, and a single loop compares them.
 */
#include "host/desktop_scale.h"

#include <gtest/gtest.h>

#include <string>

namespace veltra {
namespace {

// The resource database as xrdb leaves it on the root window: "name:\tvalue" lines.
TEST(DesktopScale, XftDpiOverNinetySix) {
  struct Case {
    const char* what;
    // Held as std::string because one case contains a NUL byte and another is built at run time
    // from 400 digits.
    std::string resources;
    // The Xft.dpi value over 96, so 144 gives 1.5; 1 is also the result when the value is absent,
    // malformed, zero or negative.
    double expected;
  } const cases[] = {
      {"unset", "", 1},
      {"other resources only", "Xcursor.size:\t24\nXft.antialias:\t1\n", 1},
      {"192", "Xcursor.size:\t24\nXft.dpi:\t192\nXft.hinting:\t1\n", 2},
      {"144, last line without a line end", "Xft.antialias:\t1\nXft.dpi:\t144", 1.5},
      {"a fraction, blanks and a carriage return", "  Xft.dpi :  120.0 \r\n", 1.25},
      {"96", "Xft.dpi:\t96\n", 1},
      {"the last setting counts", "Xft.dpi:\t144\nXft.dpi:\t192\n", 2},
      {"another resource's value", "Xft.dpix:\t192\nXTerm*Xft.dpi:\t192\n", 1},
      {"no number", "Xft.dpi:\tbig\n", 1},
      {"trailing text", "Xft.dpi:\t192dpi\n", 1},
      {"zero", "Xft.dpi:\t0\n", 1},
      {"negative", "Xft.dpi:\t-192\n", 1},
      {"no digits", "Xft.dpi:\t.\n", 1},
      {"too many digits for any screen", "Xft.dpi:\t" + std::string(400, '9') + "\n", 1},
      {"a NUL inside",
       std::string("Xft.dpi:\t19\0"
                   "2\n",
                   12),
       1},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the label tells which one failed.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(xftDpiScale(c.resources), c.expected) << c.what;
}

}  // namespace
}  // namespace veltra
