#include "app/win32/win32_saver.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "app/saver_run.h"
#include "host/deadline_timers.h"
#include "host/saver_platform.h"
#include "host/win32/mci_player.h"
#include "host/win32/win32_saver_loop.h"
#include "host/win32/win32_saver_window.h"
#include "settings/settings_file.h"

namespace veltra {

namespace {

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

// Windows as a saver host: a window per monitor, or one inside the preview's parent window.
// Every message passes the input watch on its way (the loop's sink); the music is polled there.
class Win32SaverPlatform : public SaverPlatform {
 public:
  // Full screen on these monitors.
  explicit Win32SaverPlatform(std::vector<Rect> areas) : areas_(std::move(areas)), music_(&mci_) {}
  // Inside the preview's parent: silent, no box (it would stand over the settings of Windows).
  Win32SaverPlatform(HWND parent, Rect inside) : areas_{inside}, parent_(parent), music_(&silence_) {
    loop_.onTurn = [this] { followParent(); };
  }

  size_t screenCount() const override { return areas_.size(); }
  SaverWindow& openWindow(size_t index) override {
    Win32SaverWindow& w = *windows_.emplace_back(std::make_unique<Win32SaverWindow>(areas_[index], parent_));
    w.activateOnShow(index == 0 && !parent_);
    loop_.addWindow(w);
    return w;
  }
  // The activation is watched once the windows are shown: their own is no user's doing. The
  // keyboard stays with the main window.
  void started() override {
    if (parent_) return;
    if (windows_.size() > 1) SetForegroundWindow(windows_.front()->hwnd());
    for (auto& w : windows_) w->watchActivation(true);
  }

  TimerDriver& timers() override { return timers_; }
  MediaPlayer& music() override { return *music_; }
  ModalBoxes* boxes() override { return parent_ ? nullptr : windows_.front().get(); }
  void setSink(MessageSink* sink) override { loop_.setSink(sink); }
  void run() override { loop_.run(); }
  void quit() override { loop_.quit(); }

 private:
  // The preview follows its parent's size, and ends with it (the settings are done with it).
  void followParent() {
    Win32SaverWindow& w = *windows_.front();
    if (w.closed()) return;
    if (!IsWindow(parent_)) {
      if (w.onGone) w.onGone();
      return;
    }
    RECT now{};
    GetClientRect(parent_, &now);
    if (now.right == w.area().width && now.bottom == w.area().height) return;
    w.fitTo(now.right, now.bottom);
    if (w.onResize) w.onResize();
  }

  std::vector<Rect> areas_;
  HWND parent_ = nullptr;
  MciPlayer mci_;
  NullMediaPlayer silence_;
  MediaPlayer* music_;
  DeadlineTimers timers_;
  Win32SaverLoop loop_{timers_};
  std::vector<std::unique_ptr<Win32SaverWindow>> windows_;
};

}  // namespace

int runWin32Saver(const std::string& programDir) {
  SaverRunning running;
  Win32SaverPlatform platform(monitorAreas());
  SaverRunOptions options;
  options.programDir = programDir;
  return runSaver(platform, options);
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
  int rc = 0;
  {
    Win32SaverPlatform platform(parent, {0, 0, client.right, client.bottom});
    SaverRunOptions options;
    options.programDir = dir;
    // Neither the music nor the settings file are the preview's; input is the settings'.
    options.watchInput = false;
    options.preview = true;
    rc = runSaver(platform, options);
  }
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return rc;
}

}  // namespace veltra
