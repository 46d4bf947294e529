#pragma once
#include <string>

namespace veltra {

// The settings dialog (/c, or no argument) as a native window. Returns the exit code.
int runWin32Dialog(const std::string& programDir);

}  // namespace veltra
