#include "app/qt/saver_launch.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/form.h"
#include "host/qt/embedded_window.h"
#include "host/qt/qt_host.h"

namespace veltra {

// The form of one more screen, with its own window; it shares only the timers' driver.
struct SaverWindows::OtherScreen {
  QtHost host;
  NullMediaPlayer silence;
  TForm1 form;
  OtherScreen(TimerDriver& timers, const std::string& programDir)
      : form(Host{host, timers, silence}, programDir) {
    host.attach(form);
  }
};

SaverWindows::SaverWindows(const SaverTarget& target) : target_(target) {
  if (target.kind == SaverTarget::Kind::Window) parent_ = ForeignWindow::open(target.windowId);
}

SaverWindows::~SaverWindows() = default;

void SaverWindows::place(QtHost& mainHost) {
  if (parent_) mainHost.embedInto(*parent_);
}

void SaverWindows::start(QtHost& mainHost, TForm1& form, TimerDriver& timers) {
  if (form.state.configMode) return;
  if (!parent_) return startOtherScreens(form, timers);
  connect(parent_.get(), &ForeignWindow::resized, this, [&mainHost, &form] {
    mainHost.fitSaverWindow();
    form.guarded([&form] { form.screenResized(); });
  });
  // The daemon is done with the window: end as a close does.
  connect(parent_.get(), &ForeignWindow::gone, this, [&form] { form.Close(); });
}

void SaverWindows::startOtherScreens(TForm1& primary, TimerDriver& timers) {
  // A main form whose start-up could not read the settings has nothing to share.
  if (!primary.settingsLoaded) return;
  uint32_t number = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen == QGuiApplication::primaryScreen()) continue;
    auto other = std::make_unique<OtherScreen>(timers, primary.state.programDir);
    other->host.setScreen(screen);
    TForm1& form = other->form;
    ++number;
    form.guarded([&] { form.startOnOtherScreen(primary, number); });
    other->host.showMainWindow();
    others_.push_back(std::move(other));
  }
}

}  // namespace veltra
