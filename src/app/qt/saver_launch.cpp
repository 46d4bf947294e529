#include "app/qt/saver_launch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "app/form.h"
#include "app/form_messages.h"
#include "host/qt/embedded_window.h"
#include "host/qt/qt_host.h"

namespace veltra {

namespace {
// How often a following copy looks whether the first one has ended.
constexpr int kLeadRetryMs = 1000;
}  // namespace

// The form of one more screen, with its own window; it shares only the timers' driver.
struct SaverWindows::OtherScreen {
  QtHost host;
  NullMediaPlayer silence;
  TForm1 form;
  FormMessages messages{form};
  OtherScreen(TimerDriver& timers, const std::string& programDir)
      : form(Host{host, timers, silence}, programDir) {
    host.attach(form.windowSurface(), messages);
  }
};

// Under a daemon there is no input watch, but the music still moves on when a track ends:
// the end-of-track check runs for every event, as the input watch runs it stand-alone.
class SaverWindows::MusicWatch : public QObject {
 public:
  explicit MusicWatch(TForm1& form) : form_(form) {}
  bool eventFilter(QObject*, QEvent*) override {
    if (form_.state.musicEnabled) form_.guarded([this] { form_.checkMusicEnd(); });
    return false;
  }

 private:
  TForm1& form_;
};

std::string SaverWindows::leadLockPath() { return veltra::leadLockPath(); }

SaverWindows::SaverWindows(const SaverTarget& target) : target_(target) {
  if (target.kind == SaverTarget::Kind::Window) parent_ = ForeignWindow::open(target.windowId);
}

SaverWindows::~SaverWindows() {
  if (musicWatch_) QCoreApplication::instance()->removeEventFilter(musicWatch_.get());
}

void SaverWindows::place(QtHost& mainHost) {
  if (parent_) mainHost.embedInto(*parent_);
}

void SaverWindows::prepare(TForm1& form) {
  if (!parent_) return;
  leadLock_ = std::make_unique<InstanceLock>(leadLockPath());
  form.follower = !leadLock_->acquired();
}

void SaverWindows::start(QtHost& mainHost, TForm1& form, TimerDriver& timers) {
  if (form.state.configMode) return;
  if (parent_) return watchParent(mainHost, form);
  startOtherScreens(form, timers);
}

void SaverWindows::watchParent(QtHost& mainHost, TForm1& form) {
  connect(parent_.get(), &ForeignWindow::resized, this, [&mainHost, &form] {
    mainHost.fitSaverWindow();
    form.guarded([&form] { form.screenResized(); });
  });
  // The daemon is done with the window: end as a close does.
  connect(parent_.get(), &ForeignWindow::gone, this, [&form] { form.Close(); });

  musicWatch_ = std::make_unique<MusicWatch>(form);
  QCoreApplication::instance()->installEventFilter(musicWatch_.get());
  // Once the loop has ended the form goes before this object does: nothing may reach it then.
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
    QCoreApplication::instance()->removeEventFilter(musicWatch_.get());
    parent_->disconnect(this);
    if (leadRetry_) leadRetry_->stop();
  });
  if (!form.follower) return;
  // The daemon may start a copy before the one it replaces has ended (its preview, then the
  // full screen): the follower takes the lead once the lock is free.
  leadRetry_ = new QTimer(this);
  connect(leadRetry_, &QTimer::timeout, this, [this, &form] {
    leadLock_ = std::make_unique<InstanceLock>(leadLockPath());
    if (!leadLock_->acquired()) return;
    leadRetry_->stop();
    form.guarded([&form] { form.takeTheLead(); });
  });
  leadRetry_->start(kLeadRetryMs);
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
