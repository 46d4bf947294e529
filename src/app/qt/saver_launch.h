#pragma once
#include <QObject>
#include <memory>
#include <vector>

#include "app/saver_target.h"
#include "host/qt/qt_host.h"
#include "host/qt/qt_mpv_player.h"
#include "host/qt/qt_timer_driver.h"
#include "host/saver_platform.h"

namespace veltra {

class ForeignWindow;
class MessageHook;
class TerminationSignals;

// Qt as a saver host, where the X server or the compositor cannot be used directly: a window
// on every screen, or one inside a screen-saver daemon's window. Every event passes the
// message hook on its way (the input watch, or under a daemon only the music's check); a
// termination signal takes a box away and ends the run once the box's own loop is gone.
class QtSaverPlatform : public QObject, public SaverPlatform {
  Q_OBJECT
 public:
  // Opens the target's window, when the target names one.
  explicit QtSaverPlatform(const SaverTarget& target);
  ~QtSaverPlatform() override;
  // False when the target names a window that does not exist: the program has nothing to do.
  bool ready() const { return target_.kind != SaverTarget::Kind::Window || parent_; }

  size_t screenCount() const override;
  SaverWindow& openWindow(size_t index) override;
  TimerDriver& timers() override { return timers_; }
  MediaPlayer& music() override { return music_; }
  ModalBoxes* boxes() override;
  void setSink(MessageSink* sink) override;
  void run() override;
  void quit() override;
  bool endWaiting() override { return endPending_; }

 private:
  void endRequested();
  void endOnceOutOfBoxes(int delayMs = 0);

  SaverTarget target_;
  // The daemon's window first: the main window, its child, must be gone before it goes.
  std::unique_ptr<ForeignWindow> parent_;
  QtTimerDriver timers_;
  QtMpvPlayer music_;
  std::vector<std::unique_ptr<QtHost>> windows_;
  std::unique_ptr<MessageHook> hook_;
  std::unique_ptr<TerminationSignals> signals_;
  bool running_ = false;
  bool endPending_ = false;
};

}  // namespace veltra
