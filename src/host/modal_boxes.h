#pragma once
#include <string>

namespace veltra {

// Modal boxes for a host that has no widgets of its own: the information box (caption
// "Information", one OK button) and the error box (caption "Veltra Tarnith", error icon).
// Each returns once a person has answered it.
class ModalBoxes {
 public:
  virtual ~ModalBoxes() = default;
  virtual void information(const std::string& text) = 0;
  virtual void error(const std::string& text) = 0;
};

}  // namespace veltra
