#pragma once
#include <functional>
#include <string>

namespace veltra {

// Reads one environment variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

// The Qt platform the saver asks for, or empty to leave Qt its own choice. Under a Wayland
// session the saver prefers X11 (XWayland) whenever an X display is named, since only there
// can it read the pointer's position on the screen; it falls back to Wayland when that
// display cannot be reached. A platform the user chose (QT_QPA_PLATFORM, -platform) wins.
std::string preferredPlatform(bool saverMode, const EnvironmentReader& env, int argc,
                              const char* const* argv);

}  // namespace veltra
