/*
 * Turns the command line into decisions: which mode to start, whether a text answers it outright,
 * and which glyph set replaces the settings' one for this run. takeGlyphOptions shortens the
 * argument list, so the mode functions find their argument in first place only if they get the
 * list afterwards. The glyph choice then rests in one file-level variable, without a lock, for the
 * saver run to read. Two helpers locate the program's folder and, from it, the font rules.
 */
#include "app/run_mode.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string_view>

#include "host/window_services.h"

namespace veltra {

RunMode decideRunMode(int argc, const char* const* argv) {
  // An empty first argument counts as none, which also keeps the read of argv[1][1] inside the
  // string; a one-character argument yields the terminator there and so Exit.
  if (argc < 2 || argv[1][0] == '\0') return RunMode::Dialog;
  const char second = argv[1][1];
  if (second == 's' || second == 'S') return RunMode::Saver;
  if (second == 'c' || second == 'C') return RunMode::Dialog;
  return RunMode::Exit;
}

namespace {

constexpr const char* kUsage =
    "Usage: veltra-tarnith [/c | /s [--window-id ID | --root | --layer LAYER]]\n"
    "A screen saver of falling glyphs or a slide show of your pictures, and its own settings dialog.\n"
    "\n"
    "  (none), /c, -c   the settings dialog\n"
    "  /s, -s, /S       the saver, on every monitor (X11, or a Wayland compositor with a layer shell)\n"
    "  --window-id ID   (after /s) draw into the window ID, as a screen-saver daemon asks;\n"
    "                   XSCREENSAVER_WINDOW does the same\n"
    "  --root           (after /s) the desktop's background, below every window: it only\n"
    "                   draws, sleeps while covered, and never locks the saver out\n"
    "  --layer LAYER    (after /s, Wayland) background, bottom, top or overlay; below the\n"
    "                   overlay the saver only draws and input does not end it\n"
    "  --glyphs SET     (anywhere) the saver draws this glyph set for this run: classic,\n"
    "                   katakana, digits, binary, hex or custom; no file changes\n"
    "  --glyphs-text T  (anywhere) the custom set of the characters of T, for this run\n"
    "  -h, --help       this text\n"
    "  -V, --version    the version\n"
    "\n"
    "Apart from --glyphs and --glyphs-text, only the second character of the first argument\n"
    "counts: any other argument ends the program at once. The settings are in\n"
    "VeltraTarnith.dat and VeltraTarnith.ini (see the manual page).\n";

}  // namespace

std::optional<std::string> commandLineAnswer(int argc, const char* const* argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view arg = argv[1];
  if (arg == "--help" || arg == "-h") return std::string(kUsage);
  if (arg == "--version" || arg == "-V") return std::string(kWindowCaption) + "\n";
  return std::nullopt;
}

// The settings arrive as a copy; a set other than Custom leaves their text as it was.
GlyphChoice GlyphsForRun::over(GlyphChoice settings) const {
  settings.kind = kind;
  if (kind == GlyphSetKind::Custom) settings.text = keptGlyphText(text);
  return settings;
}

std::optional<GlyphsForRun> takeGlyphOptions(std::vector<char*>& args, std::vector<std::string>& notes) {
  std::optional<GlyphSetKind> kind;
  std::optional<std::string> text;
  std::vector<char*> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::optional<std::string_view> value;
    std::string_view option;
    // The '=' test keeps the shorter name from claiming the longer one: in "--glyphs-text=01" the
    // character after "--glyphs" is '-', so only the second name matches, with the value "01".
    for (std::string_view name : {"--glyphs", "--glyphs-text"}) {
      if (arg == name) {
        option = name;
        // The next argument is consumed as the value whatever it looks like, even another option.
        if (i + 1 < args.size()) value = args[++i];
      } else if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=') {
        option = name;
        value = arg.substr(name.size() + 1);
      }
    }
    if (option.empty() || i == 0) {
      rest.push_back(args[i]);
      continue;
    }
    // "--glyphs-text=" does have a value, an empty one; only a bare option at the end of the line
    // has none.
    if (!value) {
      notes.push_back(std::string(option) + " without its value; not used");
    } else if (option == "--glyphs-text") {
      text = std::string(*value);
    } else if (GlyphSetKind named; glyphSetKindNamed(*value, named)) {
      // A repeated option replaces the earlier choice, but an unknown name leaves it standing.
      kind = named;
    } else {
      notes.push_back("--glyphs: \"" + std::string(*value) +
                      "\" is not classic, katakana, digits, binary, hex or custom; not used");
    }
  }
  args = std::move(rest);
  if (!kind && !text) return std::nullopt;
  // A text is the custom set's.
  GlyphsForRun run{text ? GlyphSetKind::Custom : *kind, text.value_or("")};
  // "--glyphs binary --glyphs-text 01" runs as Custom with "01", and this note tells that the
  // named set lost.
  if (kind && text && *kind != GlyphSetKind::Custom) notes.push_back("--glyphs-text chooses the custom set");
  return run;
}

namespace {
std::optional<GlyphsForRun> keptGlyphs;
}

void keepGlyphsForRun(std::optional<GlyphsForRun> glyphs) { keptGlyphs = std::move(glyphs); }

const std::optional<GlyphsForRun>& glyphsForRun() { return keptGlyphs; }

std::string executableDir(const char* argv0) {
  std::error_code ec;
  // The kernel knows the real path even when argv[0] is a bare name found on PATH.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without the link, a relative argv[0] is resolved against the current directory.
  if (ec) self = std::filesystem::absolute(argv0 ? argv0 : ".", ec);
  std::string dir = self.parent_path().string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string fontRulesPath(const std::string& programDir) {
  for (const char* candidate : {"veltra-fonts.conf", "../share/veltra-tarnith/veltra-fonts.conf"}) {
    const std::string path = programDir + candidate;
    if (std::filesystem::exists(path)) return path;
  }
  // With neither file present the first candidate is returned all the same, so a path from here
  // need not exist.
  return programDir + "veltra-fonts.conf";
}

}  // namespace veltra
