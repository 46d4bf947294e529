#pragma once
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace veltra {

// Turns the ending signals (kEndingSignals: SIGTERM, SIGINT, SIGHUP...) into a call on the
// UI thread, the way a screen-saver daemon or a terminal asks the program to end: the signal
// handler only writes a byte to a pipe (async-signal-safe), and the event loop reads it and
// runs onSignal once. One object at a time; the signals get their default action back when
// it is destroyed.
class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  explicit TerminationSignals(std::function<void()> onSignal);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  void drain();

  std::function<void()> onSignal_;
  int readFd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  bool handled_ = false;
};

}  // namespace veltra
