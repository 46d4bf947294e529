#include "app/qt/saver_launch.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "host/qt/embedded_window.h"
#include "host/qt/message_hook.h"
#include "host/qt/termination_signals.h"

namespace veltra {

namespace {
// How soon a pending end request looks again whether the box's loop has gone.
constexpr int kEndRetryMs = 5;

// The screens, the primary one first.
std::vector<QScreen*> screensInOrder() {
  std::vector<QScreen*> screens{QGuiApplication::primaryScreen()};
  for (QScreen* s : QGuiApplication::screens())
    if (s != screens.front()) screens.push_back(s);
  return screens;
}
}  // namespace

QtSaverPlatform::QtSaverPlatform(const SaverTarget& target) : target_(target) {
  if (target.kind == SaverTarget::Kind::Window) parent_ = ForeignWindow::open(target.windowId);
  // A daemon's SIGTERM (or ^C, a hang-up) ends the run like any close, also with a box up.
  signals_ = std::make_unique<TerminationSignals>([this] { endRequested(); });
  music_.afterDrain = [this] {
    if (onMusicEvent) onMusicEvent();
  };
}

QtSaverPlatform::~QtSaverPlatform() {
  music_.afterDrain = nullptr;
  if (hook_) QCoreApplication::instance()->removeEventFilter(hook_.get());
  if (parent_) parent_->disconnect(this);
}

size_t QtSaverPlatform::screenCount() const { return parent_ ? 1 : screensInOrder().size(); }

SaverWindow& QtSaverPlatform::openWindow(size_t index) {
  QtHost& w = *windows_.emplace_back(std::make_unique<QtHost>());
  if (index > 0) {
    w.setScreen(screensInOrder()[index]);
    return w;
  }
  if (!parent_) return w;
  w.embedInto(*parent_);
  connect(parent_.get(), &ForeignWindow::resized, this, [&w] {
    w.fitSaverWindow();
    if (w.onResize) w.onResize();
  });
  connect(parent_.get(), &ForeignWindow::gone, this, [&w] {
    if (w.onGone) w.onGone();
  });
  return w;
}

// Inside a daemon's window no box can be seen or answered (the daemon covers the screen and
// holds the keyboard and the pointer): the text goes to the daemon's log instead.
ModalBoxes* QtSaverPlatform::boxes() { return parent_ ? nullptr : &windows_.front()->boxes(); }

void QtSaverPlatform::setSink(MessageSink* sink) {
  if (hook_) QCoreApplication::instance()->removeEventFilter(hook_.get());
  hook_.reset();
  if (!sink) return;
  hook_ = std::make_unique<MessageHook>(*sink, windows_.front()->mainWindow());
  if (QGuiApplication::platformName().startsWith("wayland"))
    hook_->takeStartFromFirstPointerEvent([this](Point at) {
      if (onFirstPointer) onFirstPointer(at);
    });
  QCoreApplication::instance()->installEventFilter(hook_.get());
}

void QtSaverPlatform::run() {
  running_ = true;
  if (endPending_) endOnceOutOfBoxes();
  QApplication::exec();
  running_ = false;
}

void QtSaverPlatform::quit() { QCoreApplication::quit(); }

// A box runs a loop of its own inside whatever handler showed it: the box goes now, and the
// run ends once that handler is done and the program's own loop runs again.
void QtSaverPlatform::endRequested() {
  while (QWidget* box = QApplication::activeModalWidget()) box->close();
  endPending_ = true;
  if (running_) endOnceOutOfBoxes();
}

void QtSaverPlatform::endOnceOutOfBoxes(int delayMs) {
  QTimer::singleShot(delayMs, this, [this] {
    if (QThread::currentThread()->loopLevel() > 1) return endOnceOutOfBoxes(kEndRetryMs);
    if (!endPending_) return;
    endPending_ = false;
    if (onEndRequest) onEndRequest();
  });
}

}  // namespace veltra
