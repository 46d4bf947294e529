// The Qt program: run mode, single instance, the Qt application and the main window.
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/form.h"
#include "app/form_messages.h"
#include "app/instance_lock.h"
#include "app/platform_choice.h"
#include "app/qt/saver_launch.h"
#include "app/run_mode.h"
#include "app/saver_run.h"
#include "dialog/qt/dialog_view.h"
#include "host/error.h"
#include "host/font.h"
#include "host/qt/qt_host.h"
#include "host/qt/qt_timer_driver.h"
#include "host/qt/termination_signals.h"

using namespace veltra;

namespace {

// Whether Qt can find its Wayland platform plugin (Debian's qt6-wayland), where Qt looks.
bool waylandPluginInstalled() {
  QStringList folders;
  for (const char* variable : {"QT_QPA_PLATFORM_PLUGIN_PATH", "QT_PLUGIN_PATH"})
    for (const QString& dir : qEnvironmentVariable(variable).split(':', Qt::SkipEmptyParts))
      folders << dir << dir + "/platforms";
  folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
  for (const QString& folder : folders)
    if (!QDir(folder).entryList({"libqwayland*.so"}, QDir::Files).isEmpty()) return true;
  return false;
}

// The settings dialog: the main window in dialog mode, on Qt's loop.
int runDialog(const std::string& programDir) {
  QtTimerDriver timers;
  QtHost window;
  NullMediaPlayer silence;
  runGuarded([&] { FontEngine::setRulesFile(fontRulesPath(programDir)); },
             [&](const char* text) { window.errorBox(text); });
  TForm1 form(Host{window, timers, silence, &window}, programDir);
  FormMessages messages(form);
  window.attach(form.windowSurface(), messages);
  form.guarded([&] { form.FormCreate(false); });
  DialogView dialogView(form.dialog, &window.mainWindow());
  window.showMainWindow();
  form.guarded([&] { form.FormShow(); });
  // ^C or a hang-up closes the dialog like its close box.
  TerminationSignals termination([&] { form.Close(); });
  QApplication::exec();
  return 0;
}

}  // namespace

// The program on Qt: the settings dialog, and the saver where the X server cannot be used
// directly. The executable loads this module only then (src/app/linux/main.cpp), so a saver
// start maps no Qt library.
extern "C" __attribute__((visibility("default"))) int veltraQtMain(int wholeArgc, char** wholeArgv) {
  // The glyph options, wherever they stand, are for the saver run; the rest keeps its meaning.
  std::vector<char*> args(wholeArgv, wholeArgv + wholeArgc);
  std::vector<std::string> notes;
  keepGlyphsForRun(takeGlyphOptions(args, notes));
  args.push_back(nullptr);
  int argc = static_cast<int>(args.size()) - 1;
  char** argv = args.data();
  const RunMode mode = decideRunMode(argc, argv);
  if (mode == RunMode::Exit) return 0;
  const bool saver = mode == RunMode::Saver;
  const SaverTarget target =
      saver ? saverTarget(argc, argv, std::getenv("XSCREENSAVER_WINDOW")) : SaverTarget{};
  if (target.kind == SaverTarget::Kind::Invalid) return 0;
  // A daemon runs a copy per monitor, and its preview besides: those never lock each other out.
  const bool embedded = target.kind == SaverTarget::Kind::Window;
  std::optional<InstanceLock> lock;
  if (!embedded && !takeSingleInstanceLock(lock)) return 0;

  const std::string programDir = executableDir(argv[0]);
  // The daemon's window is an X11 window, whatever the session prefers.
  const std::optional<std::string> choice =
      embedded ? "xcb" : preferredPlatform(saver, std::getenv, argc, argv, waylandPluginInstalled());
  if (!choice) {
    // Qt's own text for this is a page long and ends in an abort.
    std::fprintf(stderr, "%s: %s\n", TForm1::kApplicationTitle, kNoWaylandPlugin);
    return 1;
  }
  const std::string& qpa = *choice;
  if (!qpa.empty()) qputenv("QT_QPA_PLATFORM", qpa.c_str());
  QApplication app(argc, argv);
  if (!qpa.empty()) qunsetenv("QT_QPA_PLATFORM");
  // QApplication takes the locale from the environment; numbers are read and written in C.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(TForm1::kApplicationTitle);

  if (saver) {
    QtSaverPlatform platform(target);
    if (!platform.ready()) return 0;
    SaverRunOptions options;
    options.programDir = programDir;
    options.fontRules = fontRulesPath(programDir);
    // Under a daemon, input, locking and the cursor are the daemon's; of the copies it runs
    // at once, the first plays the music and keeps the settings file.
    options.watchInput = !embedded;
    if (embedded) options.tryLead = leadLockTaker();
    return runSaver(platform, options);
  }
  return runDialog(programDir);
}
