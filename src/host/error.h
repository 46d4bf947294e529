#pragma once
#include <stdexcept>
#include <string>

namespace veltra {

// The program's one exception. A handler that fails throws it; the host catches it at the
// handler boundary, shows the error box with its text, and the program runs on.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace veltra
