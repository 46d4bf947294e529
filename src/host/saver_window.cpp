/*
 * Sends boxes to the given ModalBoxes or else to stderr, and passes on only the first close, to
 * onClose when set, otherwise to destroyWindow.
 */
#include "host/saver_window.h"

#include <cstdio>
#include <cstdlib>

#include "host/modal_boxes.h"

namespace veltra {

void SaverWindow::informationBox(const std::string& text) { box(true, text); }

void SaverWindow::errorBox(const std::string& text) { box(false, text); }

void SaverWindow::terminate() {
  if (keepScreenOnTerminate) return;
  // _Exit runs no destructors and need not flush stdio, so the output streams are flushed here.
  std::fflush(nullptr);
  std::_Exit(0);
}

void SaverWindow::closeWindow(int holdMs) {
  if (closeAsked_) return;
  closeAsked_ = true;
  if (onClose) return onClose(holdMs);
  destroyWindow();
}

void SaverWindow::box(bool information, const std::string& text) {
  if (!boxes_) {
    std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.c_str());
    return;
  }
  beforeBox();
  if (information)
    boxes_->information(text);
  else
    boxes_->error(text);
  afterBox();
}

}  // namespace veltra
