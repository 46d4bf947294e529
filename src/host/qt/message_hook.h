#pragma once
#include <QObject>

namespace veltra {

class TForm1;

// The application-wide message hook of the saver: sees every event before the widgets,
// hands it to the form's input watch as a message, and never consumes it.
class MessageHook : public QObject {
  Q_OBJECT
 public:
  explicit MessageHook(TForm1& form) : form_(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TForm1& form_;
};

}  // namespace veltra
