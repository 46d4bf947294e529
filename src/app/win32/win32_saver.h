#pragma once
#include <windows.h>

#include <string>

namespace veltra {

// The full-screen saver (/s): a window per monitor, the chosen effect on the primary one and
// the code rain on the others, ended by the input watch. Returns the exit code.
int runWin32Saver(const std::string& programDir);

// The preview in Windows' screen-saver settings (/p HWND): the code rain (or the slide show)
// inside `parent` at its size, until the parent goes. Nothing is written, no box is shown, no
// music plays.
int runWin32Preview(const std::string& programDir, HWND parent);

}  // namespace veltra
