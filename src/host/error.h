#pragma once
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace veltra {

// The program's one exception. A handler that fails throws it; the host catches it at the
// handler boundary, shows the error box with its text, and the program runs on.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& text) : std::runtime_error(text) {}
};

// Runs a handler at that boundary: an error ends the handler, its text goes to `errorBox`,
// and the program runs on in the state reached.
template <class ErrorBox>
void runGuarded(const std::function<void()>& handler, ErrorBox&& errorBox) {
  try {
    handler();
  } catch (const std::exception& e) {
    errorBox(e.what());
  }
}

}  // namespace veltra
