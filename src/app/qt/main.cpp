// Program entry: run mode, single instance, the Qt application and the main window.
#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/form.h"
#include "app/instance_lock.h"
#include "app/platform_choice.h"
#include "app/qt/saver_launch.h"
#include "app/run_mode.h"
#include "dialog/qt/dialog_view.h"
#include "host/font.h"
#include "host/qt/message_hook.h"
#include "host/qt/mpv_player.h"
#include "host/qt/qt_host.h"
#include "host/qt/qt_timer_driver.h"
#include "host/qt/termination_signals.h"

using namespace veltra;

namespace {

// The font rules beside the executable (build tree), or in the installed data folder.
std::string fontRulesPath(const std::string& programDir) {
  for (const char* candidate : {"veltra-fonts.conf", "../share/veltra-tarnith/veltra-fonts.conf"}) {
    const std::string path = programDir + candidate;
    if (std::filesystem::exists(path)) return path;
  }
  return programDir + "veltra-fonts.conf";
}

}  // namespace

int main(int argc, char** argv) {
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

  // The daemon's window is an X11 window, whatever the session prefers.
  const std::string platform = embedded ? "xcb" : preferredPlatform(saver, std::getenv, argc, argv);
  if (!platform.empty()) qputenv("QT_QPA_PLATFORM", platform.c_str());
  QApplication app(argc, argv);
  if (!platform.empty()) qunsetenv("QT_QPA_PLATFORM");
  // QApplication takes the locale from the environment; numbers are read and written in C.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(TForm1::kApplicationTitle);

  const std::string programDir = executableDir(argv[0]);
  QtTimerDriver timers;
  // The daemon's window first: the main window, its child, must be gone before it goes.
  SaverWindows saverWindows(target);
  if (!saverWindows.ready()) return 0;
  QtHost window;
  saverWindows.place(window);
  // Only the saver plays music; the player starts no core until a track opens.
  NullMediaPlayer silence;
  MpvPlayer music;
  MediaPlayer& player = mode == RunMode::Saver ? static_cast<MediaPlayer&>(music) : silence;
  try {
    FontEngine::setRulesFile(fontRulesPath(programDir));
  } catch (const std::exception& e) {
    window.errorBox(e.what());
  }

  TForm1 form(Host{window, timers, player}, programDir);
  window.attach(form);
  saverWindows.prepare(form);
  form.guarded([&] { form.FormCreate(saver); });
  std::unique_ptr<DialogView> dialogView;
  if (!saver) dialogView = std::make_unique<DialogView>(form, &window.mainWindow());
  window.showMainWindow();
  form.guarded([&] { form.FormShow(); });
  MessageHook hook(form, window.mainWindow());
  if (QGuiApplication::platformName().startsWith("wayland")) hook.takeStartFromFirstPointerEvent();
  // Under a daemon, input, locking and the cursor are the daemon's.
  if (saver && !embedded) app.installEventFilter(&hook);
  saverWindows.start(window, form, timers);
  // A daemon's SIGTERM (or ^C, a hang-up) closes the window like any close.
  TerminationSignals termination([&] { form.Close(); });
  app.exec();
  return 0;
}
