#pragma once
#include <QDialog>

namespace veltra {

// The about box: a fixed 240 x 150 window on black, one picture over its whole client
// area, closed with its close box.
class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* owner);
};

}  // namespace veltra
