#pragma once
#include <memory>

#include "host/modal_boxes.h"

class QApplication;

namespace veltra {

// The modal boxes of a host without widgets, on Qt: the application object is made at the
// first box, so a run that shows none never starts Qt.
class QtBoxes : public ModalBoxes {
 public:
  QtBoxes(int& argc, char** argv) : argc_(argc), argv_(argv) {}
  ~QtBoxes() override;
  void information(const std::string& text) override;
  void error(const std::string& text) override;

 private:
  void startQt();
  int& argc_;
  char** argv_;
  std::unique_ptr<QApplication> app_;
};

}  // namespace veltra
