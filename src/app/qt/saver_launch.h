#pragma once
#include <QObject>
#include <memory>
#include <vector>

#include "app/instance_lock.h"
#include "app/saver_target.h"

class QTimer;

namespace veltra {

class TForm1;
class TimerDriver;
class QtHost;
class ForeignWindow;

// The saver's windows beyond the main window on the primary screen: under a screen-saver
// daemon, the daemon's window the main window lives in; stand-alone, a form of its own on
// every other screen.
class SaverWindows : public QObject {
  Q_OBJECT
 public:
  // Opens the target's window, when the target names one.
  explicit SaverWindows(const SaverTarget& target);
  ~SaverWindows() override;
  // False when the target names a window that does not exist: the program has nothing to do.
  bool ready() const { return target_.kind != SaverTarget::Kind::Window || parent_; }
  // Puts the main window inside the target's window, before anything can show a box.
  void place(QtHost& mainHost);
  // Before FormCreate: of the copies a daemon runs at once (one per monitor, and its
  // preview), the first plays the music and keeps the settings file; the others follow
  // until it ends.
  void prepare(TForm1& form);
  // Once the main form has started as the saver: follows the parent window's size and ends
  // the program with it, or starts the forms of the other screens.
  void start(QtHost& mainHost, TForm1& form, TimerDriver& timers);

  // Where the first of the daemon's copies holds its lock.
  static std::string leadLockPath();

 private:
  struct OtherScreen;
  class MusicWatch;
  void startOtherScreens(TForm1& primary, TimerDriver& timers);
  void watchParent(QtHost& mainHost, TForm1& form);

  SaverTarget target_;
  std::unique_ptr<ForeignWindow> parent_;
  std::unique_ptr<InstanceLock> leadLock_;
  QTimer* leadRetry_ = nullptr;
  std::unique_ptr<MusicWatch> musicWatch_;
  std::vector<std::unique_ptr<OtherScreen>> others_;
};

}  // namespace veltra
