#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltra {

// Where the saver draws. Stand-alone it covers the screens itself; under a screen-saver
// daemon it draws into the window the daemon made for it, named by a "--window-id ID" or
// "-window-id ID" argument after the mode argument, or else by XSCREENSAVER_WINDOW; with
// "--root" (and no daemon's window) it is the desktop's background, below every window.
struct SaverTarget {
  enum class Kind { Screens, Window, Desktop, Invalid };
  Kind kind = Kind::Screens;
  uint32_t windowId = 0;
  bool operator==(const SaverTarget&) const = default;
};

// The target of a saver run. `windowVariable` is XSCREENSAVER_WINDOW (null when unset). An id
// argument that is missing or no window id makes the run Invalid (it ends silently, like any
// other argument it cannot use); a variable that is no window id is ignored. A daemon's
// window wins over "--root"; "-root", which the daemon's command lines often carry, is no
// desktop background.
SaverTarget saverTarget(int argc, const char* const* argv, const char* windowVariable);

// A window id written "0x600008" (hex, as the daemon writes it) or "6291464" (decimal);
// empty for anything else and for 0.
std::optional<uint32_t> parseWindowId(std::string_view text);

}  // namespace veltra
