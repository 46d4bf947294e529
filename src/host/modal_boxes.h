#pragma once
#include <string>

namespace veltra {

// Modal boxes for a host that has no widgets of its own: the information box (caption
// "Information", one OK button) and the error box (caption "Veltra Tarnith", error icon).
// Each returns once a person has answered it, or once the program is asked to end.
class ModalBoxes {
 public:
  virtual ~ModalBoxes() = default;
  virtual void information(const std::string& text) = 0;
  virtual void error(const std::string& text) = 0;
  // A box goes, as if answered, as soon as this descriptor is readable (where the loop's
  // termination signals wait), and none is shown while it is: the descriptor is left
  // unread, so the loop ends the program next. -1: boxes wait for their answer only.
  void endWhenReadable(int fd) { endFd_ = fd; }

 protected:
  int endFd() const { return endFd_; }

 private:
  int endFd_ = -1;
};

}  // namespace veltra
