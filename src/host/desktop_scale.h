#pragma once
#include <string_view>

namespace veltra {

// The desktop scale an X server's resource database (the root window's RESOURCE_MANAGER
// text) asks for: its Xft.dpi over 96, the dots an inch of an unscaled desktop. 1 when the
// database sets no Xft.dpi or one that is no positive number of dots an inch.
double xftDpiScale(std::string_view resources);

}  // namespace veltra
