#pragma once
#include <QObject>
#include <memory>
#include <vector>

#include "app/saver_target.h"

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
  // Puts the main window inside the target's window (before FormCreate).
  void place(QtHost& mainHost);
  // Once the main form has started as the saver: follows the parent window's size and ends
  // the program with it, or starts the forms of the other screens.
  void start(QtHost& mainHost, TForm1& form, TimerDriver& timers);

 private:
  struct OtherScreen;
  void startOtherScreens(TForm1& primary, TimerDriver& timers);

  SaverTarget target_;
  std::unique_ptr<ForeignWindow> parent_;
  std::vector<std::unique_ptr<OtherScreen>> others_;
};

}  // namespace veltra
