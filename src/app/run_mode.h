#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/glyph_set.h"

namespace veltra {

enum class RunMode { Saver, Dialog, Exit };

// Only the second character of the first argument counts: s/S saver, c/C dialog, no
// argument dialog, anything else ends the program silently.
RunMode decideRunMode(int argc, const char* const* argv);

// What "--help" / "-h" (the usage) and "--version" / "-V" (the version) print on stdout; none
// for every other command line, which keeps its meaning (none of these four has an "s" or a
// "c" for its second character, so each of them used to end the program silently).
std::optional<std::string> commandLineAnswer(int argc, const char* const* argv);

// The glyph set the command line chose for one run: a set by name, and for the custom set
// its text; the mirrored switch stays as the settings have it.
struct GlyphsForRun {
  GlyphSetKind kind = GlyphSetKind::Classic;
  std::string text;  // the custom set's, as given
  // The settings' choice with this run's in its place.
  GlyphChoice over(GlyphChoice settings) const;
};

// "--glyphs NAME" (classic, katakana, digits, binary, hex or custom) and "--glyphs-text TEXT"
// (the custom set of TEXT), also written "--glyphs=NAME" and "--glyphs-text=TEXT", wherever
// they stand: taken out of `args` (so the rest keeps its meaning), their choice returned.
// What cannot be used (an unknown name, a name or text missing at the end) is described in
// `notes` and leaves the settings' choice.
std::optional<GlyphsForRun> takeGlyphOptions(std::vector<char*>& args, std::vector<std::string>& notes);

// The choice of this process's command line, kept by the entry for the saver run.
void keepGlyphsForRun(std::optional<GlyphsForRun> glyphs);
const std::optional<GlyphsForRun>& glyphsForRun();

// The folder of the running executable, with its trailing separator.
std::string executableDir(const char* argv0);

// The font rules beside the executable (build tree), or in the installed data folder.
std::string fontRulesPath(const std::string& programDir);

}  // namespace veltra
