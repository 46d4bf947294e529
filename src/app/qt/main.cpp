// Program entry: run mode, single instance, the Qt application and the main window.
#include <QApplication>
#include <clocale>
#include <filesystem>

#include "app/form.h"
#include "app/instance_lock.h"
#include "app/run_mode.h"
#include "host/font.h"
#include "host/qt/message_hook.h"
#include "host/qt/qt_host.h"
#include "host/qt/qt_timer_driver.h"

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
  InstanceLock lock(InstanceLock::defaultPath());
  if (!lock.acquired()) return 0;

  QApplication app(argc, argv);
  // QApplication takes the locale from the environment; numbers are read and written in C.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(TForm1::kApplicationTitle);

  const std::string programDir = executableDir(argv[0]);
  QtTimerDriver timers;
  QtHost window;
  NullMediaPlayer player;
  try {
    FontEngine::setRulesFile(fontRulesPath(programDir));
  } catch (const std::exception& e) {
    window.errorBox(e.what());
  }

  TForm1 form(Host{window, timers, player}, programDir);
  window.attach(form);
  const bool saver = mode == RunMode::Saver;
  form.guarded([&] { form.FormCreate(saver); });
  window.showMainWindow();
  form.guarded([&] { form.FormShow(); });
  MessageHook hook(form);
  if (saver) app.installEventFilter(&hook);
  app.exec();
  return 0;
}
