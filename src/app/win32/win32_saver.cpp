#include "app/win32/win32_saver.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "app/form.h"
#include "app/form_messages.h"
#include "app/other_screen.h"
#include "host/deadline_timers.h"
#include "host/win32/mci_player.h"
#include "host/win32/win32_saver_loop.h"
#include "host/win32/win32_saver_window.h"
#include "settings/settings_file.h"

namespace veltra {

namespace {

using Win32OtherScreen = OtherScreen<Win32SaverWindow>;

// The monitors in screen coordinates, the primary one first.
std::vector<Rect> monitorAreas() {
  std::vector<Rect> areas;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoA(monitor, &info)) return TRUE;
        const RECT& r = info.rcMonitor;
        auto& list = *reinterpret_cast<std::vector<Rect>*>(data);
        const Rect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
        if (info.dwFlags & MONITORINFOF_PRIMARY)
          list.insert(list.begin(), area);
        else
          list.push_back(area);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&areas));
  if (areas.empty()) areas.push_back({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  return areas;
}

// Tells Windows a saver runs for as long as this object lives.
class SaverRunning {
 public:
  SaverRunning() { SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, TRUE, &previous_, 0); }
  ~SaverRunning() { SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, &previous_, 0); }
  SaverRunning(const SaverRunning&) = delete;
  SaverRunning& operator=(const SaverRunning&) = delete;

 private:
  BOOL previous_ = FALSE;
};

}  // namespace

int runWin32Saver(const std::string& programDir) {
  SaverRunning running;
  const std::vector<Rect> monitors = monitorAreas();
  MciPlayer music;
  DeadlineTimers timers;
  Win32SaverLoop loop(timers);

  Win32SaverWindow window(monitors.front());
  TForm1 form(Host{window, timers, music}, programDir);
  FormMessages messages(form);
  window.attach(form.windowSurface(), messages);
  window.onClose = [&loop] { loop.quit(); };
  loop.addWindow(window);

  form.guarded([&] { form.FormCreate(true); });
  window.show(true);
  form.guarded([&] { form.FormShow(); });
  messages.setMode(FormMessages::Mode::InputWatch);

  std::vector<std::unique_ptr<Win32OtherScreen>> others;
  if (form.settingsLoaded) {
    for (size_t i = 1; i < monitors.size(); ++i) {
      auto other = std::make_unique<Win32OtherScreen>(timers, programDir, monitors[i]);
      // Input on any monitor is input to the saver.
      other->window.attach(other->form.windowSurface(), messages);
      other->window.onClose = [&loop] { loop.quit(); };
      TForm1& f = other->form;
      f.guarded([&] { f.startOnOtherScreen(form, static_cast<uint32_t>(i)); });
      other->window.show(false);
      loop.addWindow(other->window);
      others.push_back(std::move(other));
    }
    SetForegroundWindow(window.hwnd());  // the keyboard stays with the main window
  }
  // The hook is in place once the windows are shown: their own activation is no user's.
  window.watchActivation(true);
  for (auto& other : others) other->window.watchActivation(true);
  loop.setSink(&messages);
  loop.run();
  return 0;
}

int runWin32Preview(const std::string& programDir, HWND parent) {
  RECT client{};
  if (!IsWindow(parent) || !GetClientRect(parent, &client)) return 0;
  // Without a settings file the preview shows the defaults from a folder of its own, so the
  // file the saver will report missing is not made behind the user's back.
  std::string dir = programDir;
  std::filesystem::path scratch;
  if (settingsFileMissing(settingsPathFor(programDir, userConfigHome()))) {
    std::error_code ec;
    scratch = std::filesystem::temp_directory_path(ec) /
              ("veltra-preview-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(scratch, ec);
    dir = scratch.string() + "\\";
  }

  NullMediaPlayer silence;
  DeadlineTimers timers;
  Win32SaverLoop loop(timers);
  Win32SaverWindow window({0, 0, client.right, client.bottom}, parent);
  TForm1 form(Host{window, timers, silence}, dir);
  // Neither the music nor the settings file are the preview's.
  form.follower = true;
  FormMessages messages(form);
  window.attach(form.windowSurface(), messages);
  window.onClose = [&loop] { loop.quit(); };
  loop.addWindow(window);
  form.guarded([&] { form.FormCreate(true); });
  window.show(false);
  form.guarded([&] { form.FormShow(); });

  loop.onTurn = [&] {
    if (window.closed()) return;
    if (!IsWindow(parent)) return form.Close();  // the settings are done with the preview
    RECT now{};
    GetClientRect(parent, &now);
    if (now.right != window.area().width || now.bottom != window.area().height) {
      window.fitTo(now.right, now.bottom);
      form.guarded([&] { form.screenResized(); });
    }
  };
  loop.setSink(&messages);
  loop.run();
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return 0;
}

}  // namespace veltra
