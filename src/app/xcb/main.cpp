// Program entry: the run mode, and the host that runs it. The saver runs straight on the X
// server wherever it can; everything else (the dialog, the saver elsewhere) is the Qt module's.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/instance_lock.h"
#include "app/run_mode.h"
#include "app/saver_target.h"
#include "app/xcb/qt_module.h"
#include "app/xcb/xcb_saver.h"
#include "host/window_services.h"

using namespace veltra;

namespace {

// An X server is named, and nobody asked Qt for another platform.
bool xcbSaverWanted(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform && std::string_view(platform).substr(0, 3) != "xcb") return false;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform") return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const RunMode mode = decideRunMode(argc, argv);
  if (mode == RunMode::Exit) return 0;
  const std::string programDir = executableDir(argv[0]);
  if (mode == RunMode::Saver && xcbSaverWanted(argc, argv)) {
    const SaverTarget target = saverTarget(argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
    if (target.kind == SaverTarget::Kind::Invalid) return 0;
    // A daemon runs a copy per monitor, and its preview besides: those never lock each other out.
    const bool embedded = target.kind == SaverTarget::Kind::Window;
    std::optional<InstanceLock> lock;
    if (!embedded && !takeSingleInstanceLock(lock)) return 0;
    ModuleBoxes boxes(programDir);
    if (const std::optional<int> rc = runXcbSaver(target, programDir, fontRulesPath(programDir), boxes))
      return *rc;
    // This X server cannot be served directly: the Qt host takes over, and its own lock.
  }
  std::string why;
  const QtModule* qt = QtModule::load(programDir, why);
  if (!qt) {
    std::fprintf(stderr, "%s: %s\n", kApplicationTitle, why.c_str());
    return 1;
  }
  return qt->main(argc, argv);
}
