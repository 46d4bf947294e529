/*
 * Settles the Qt platform by early returns: the user's own choice, then no Wayland session, then
 * no plugin.
 */
#include "app/platform_choice.h"

#include <string_view>

namespace veltra {

namespace {

// A variable set to nothing counts as unset.
bool isSet(const char* value) { return value && *value; }

bool platformArgument(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-platform" || arg == "--platform") return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> preferredPlatform(bool saverMode, const EnvironmentReader& env, int argc,
                                             const char* const* argv, bool waylandPlugin) {
  if (isSet(env("QT_QPA_PLATFORM")) || platformArgument(argc, argv)) return std::string();
  const char* session = env("XDG_SESSION_TYPE");
  const bool wayland = isSet(env("WAYLAND_DISPLAY")) || (session && std::string_view(session) == "wayland");
  const bool x11 = isSet(env("DISPLAY"));
  if (!wayland) return std::string();
  if (!waylandPlugin) return x11 ? std::optional<std::string>("xcb") : std::nullopt;
  // With DISPLAY=:0 the saver gets "xcb;wayland", which Qt tries left to right; the dialog, or a
  // saver without DISPLAY, gets the empty string.
  return saverMode && x11 ? "xcb;wayland" : "";
}

}  // namespace veltra
