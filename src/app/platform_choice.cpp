#include "app/platform_choice.h"

#include <string_view>

namespace veltra {

namespace {

bool isSet(const char* value) { return value && *value; }

bool platformArgument(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-platform" || arg == "--platform") return true;
  }
  return false;
}

}  // namespace

std::string preferredPlatform(bool saverMode, const EnvironmentReader& env, int argc,
                              const char* const* argv) {
  if (!saverMode || isSet(env("QT_QPA_PLATFORM")) || platformArgument(argc, argv)) return {};
  if (!isSet(env("DISPLAY"))) return {};
  const char* session = env("XDG_SESSION_TYPE");
  const bool wayland = isSet(env("WAYLAND_DISPLAY")) || (session && std::string_view(session) == "wayland");
  return wayland ? "xcb;wayland" : "";
}

}  // namespace veltra
