#pragma once
#include <optional>
#include <string>

namespace veltra {

enum class RunMode { Saver, Dialog, Exit };

// Only the second character of the first argument counts: s/S saver, c/C dialog, no
// argument dialog, anything else ends the program silently.
RunMode decideRunMode(int argc, const char* const* argv);

// What "--help" / "-h" (the usage) and "--version" / "-V" (the version) print on stdout; none
// for every other command line, which keeps its meaning (none of these four has an "s" or a
// "c" for its second character, so each of them used to end the program silently).
std::optional<std::string> commandLineAnswer(int argc, const char* const* argv);

// The folder of the running executable, with its trailing separator.
std::string executableDir(const char* argv0);

// The font rules beside the executable (build tree), or in the installed data folder.
std::string fontRulesPath(const std::string& programDir);

}  // namespace veltra
