#pragma once
#include <functional>
#include <optional>
#include <string>

namespace veltra {

// Reads one environment variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

// The Qt platform to ask for, or empty to leave Qt its own choice. Under a Wayland session
// the saver prefers X11 (XWayland) whenever an X display is named, since only there can it
// read the pointer's position on the screen; it falls back to Wayland when that display
// cannot be reached. Without Qt's Wayland platform plugin (`waylandPlugin` false; Debian's
// qt6-wayland), where Qt would ask for it and abort, both modes take X11 when an X display is
// named; none (nullopt) when there is none either. A platform the user chose
// (QT_QPA_PLATFORM, -platform) wins.
std::optional<std::string> preferredPlatform(bool saverMode, const EnvironmentReader& env, int argc,
                                             const char* const* argv, bool waylandPlugin);

// The line said when no platform can serve (a Wayland session without the plugin nor an X
// display).
inline constexpr const char* kNoWaylandPlugin =
    "no window can be opened: this Wayland session needs Qt's Wayland platform plugin "
    "(install qt6-wayland), or an X display (DISPLAY)";

}  // namespace veltra
