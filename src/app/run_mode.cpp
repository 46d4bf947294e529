#include "app/run_mode.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string_view>

#include "host/window_services.h"

namespace veltra {

RunMode decideRunMode(int argc, const char* const* argv) {
  if (argc < 2 || argv[1][0] == '\0') return RunMode::Dialog;
  const char second = argv[1][1];
  if (second == 's' || second == 'S') return RunMode::Saver;
  if (second == 'c' || second == 'C') return RunMode::Dialog;
  return RunMode::Exit;
}

namespace {

constexpr const char* kUsage =
    "Usage: veltra-tarnith [/c | /s [--window-id ID | --layer LAYER]]\n"
    "A screen saver of falling glyphs or a slide show of your pictures, and its own settings dialog.\n"
    "\n"
    "  (none), /c, -c   the settings dialog\n"
    "  /s, -s, /S       the saver, on every monitor (X11, or a Wayland compositor with a layer shell)\n"
    "  --window-id ID   (after /s) draw into the window ID, as a screen-saver daemon asks;\n"
    "                   XSCREENSAVER_WINDOW does the same\n"
    "  --layer LAYER    (after /s, Wayland) background, bottom, top or overlay; below the\n"
    "                   overlay the saver only draws and input does not end it\n"
    "  -h, --help       this text\n"
    "  -V, --version    the version\n"
    "\n"
    "Only the second character of the first argument counts: any other argument ends the\n"
    "program at once. The settings are in VeltraTarnith.dat (see the manual page).\n";

}  // namespace

std::optional<std::string> commandLineAnswer(int argc, const char* const* argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view arg = argv[1];
  if (arg == "--help" || arg == "-h") return std::string(kUsage);
  if (arg == "--version" || arg == "-V") return std::string(kWindowCaption) + "\n";
  return std::nullopt;
}

std::string executableDir(const char* argv0) {
  std::error_code ec;
  // The kernel knows the real path even when argv[0] is a bare name found on PATH.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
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
  return programDir + "veltra-fonts.conf";
}

}  // namespace veltra
