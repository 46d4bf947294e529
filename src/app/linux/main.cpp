// Program entry: the run mode, and the host that runs it. The saver runs straight on the X
// server or the Wayland compositor wherever it can; everything else (the dialog, the saver
// elsewhere) is the Qt module's.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/instance_lock.h"
#include "app/run_mode.h"
#include "app/saver_host.h"
#include "app/saver_target.h"
#include "app/wayland/wayland_saver.h"
#include "app/xcb/qt_module.h"
#include "app/xcb/xcb_saver.h"
#include "host/window_services.h"

using namespace veltra;

namespace {

// Takes the glyph options out of the arguments and keeps their choice for the run; what cannot
// be used is said on stderr. The Qt module, handed the whole command line, does the same.
std::vector<char*> withoutGlyphOptions(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::vector<std::string> notes;
  keepGlyphsForRun(takeGlyphOptions(args, notes));
  for (const std::string& note : notes) std::fprintf(stderr, "%s: %s\n", kApplicationTitle, note.c_str());
  args.push_back(nullptr);
  return args;
}

}  // namespace

int main(int wholeArgc, char** wholeArgv) {
  std::vector<char*> args = withoutGlyphOptions(wholeArgc, wholeArgv);
  const int argc = static_cast<int>(args.size()) - 1;
  char** argv = args.data();
  if (const std::optional<std::string> answer = commandLineAnswer(argc, argv)) {
    std::fputs(answer->c_str(), stdout);
    return 0;
  }
  const RunMode mode = decideRunMode(argc, argv);
  if (mode == RunMode::Exit) return 0;
  const std::string programDir = executableDir(argv[0]);
  const SaverTarget target =
      mode == RunMode::Saver ? saverTarget(argc, argv, std::getenv("XSCREENSAVER_WINDOW")) : SaverTarget{};
  if (target.kind == SaverTarget::Kind::Invalid) return 0;
  const EnvironmentReader env = [](const char* name) { return static_cast<const char*>(std::getenv(name)); };
  const SaverHost host = mode == RunMode::Saver ? chooseSaverHost(target, env, argc, argv) : SaverHost::Qt;
  // A background is one of several programs on the desktop: it never locks another out.
  const bool desktop = target.kind == SaverTarget::Kind::Desktop;
  if (host == SaverHost::Xcb) {
    // A daemon runs a copy per monitor, and its preview besides: those never lock each other out.
    const bool embedded = target.kind == SaverTarget::Kind::Window;
    std::optional<InstanceLock> lock;
    if (!embedded && !desktop && !takeSingleInstanceLock(lock)) return 0;
    ModuleBoxes boxes(programDir);
    if (const std::optional<int> rc = runXcbSaver(target, programDir, fontRulesPath(programDir), boxes))
      return *rc;
    // This X server cannot be served directly: the Qt host takes over, and its own lock.
  } else if (host == SaverHost::Wayland) {
    const WaylandSaverMode wayland = waylandSaverMode(target, env, argc, argv);
    if (wayland.invalid) return 0;
    // A locker runs a copy per output: those never lock each other out.
    std::optional<InstanceLock> lock;
    if (!wayland.drawOnly && !takeSingleInstanceLock(lock)) return 0;
    ModuleBoxes boxes(programDir);
    if (const std::optional<int> rc = runWaylandSaver(wayland, programDir, fontRulesPath(programDir), boxes))
      return *rc;
    // No compositor with a layer shell here: the Qt host takes over, and its own lock.
  }
  // The Qt host would make a saver that input ends, not a background.
  if (desktop) {
    std::fprintf(stderr, "%s: no X display or Wayland compositor with a layer shell to draw the desktop on\n",
                 kApplicationTitle);
    return 1;
  }
  std::string why;
  const QtModule* qt = QtModule::load(programDir, why);
  if (!qt) {
    std::fprintf(stderr, "%s: %s\n", kApplicationTitle, why.c_str());
    return 1;
  }
  return qt->main(wholeArgc, wholeArgv);
}
