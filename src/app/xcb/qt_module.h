#pragma once
#include <string>

#include "host/modal_boxes.h"

namespace veltra {

// The part of the program built on Qt (the settings dialog, the saver where the X server
// cannot be used directly, and the saver's modal boxes) is a module of its own, loaded only
// when needed: a saver start that shows no box never maps a Qt library.
class QtModule {
 public:
  enum BoxKind { kInformationBox = 0, kErrorBox = 1 };
  static constexpr const char* kFileName = "veltra-tarnith-qt.so";

  // The module beside the executable (a build tree, a copy kept with its module) or in the
  // installed library folder; null (with the reason in `why`) when none loads.
  static QtModule* load(const std::string& programDir, std::string& why);

  int main(int argc, char** argv) const { return main_(argc, argv); }
  // A box that goes, unanswered, as soon as `endFd` is readable (-1: only its answer ends it).
  void box(BoxKind kind, const std::string& text, int endFd) const { box_(kind, text.c_str(), endFd); }

 private:
  int (*main_)(int, char**) = nullptr;
  void (*box_)(int, const char*, int) = nullptr;
};

// The saver's boxes through the module, loaded at the first box. Without the module, or with
// a termination signal waiting, the text goes to standard error.
class ModuleBoxes : public ModalBoxes {
 public:
  explicit ModuleBoxes(std::string programDir) : programDir_(std::move(programDir)) {}
  void information(const std::string& text) override { show(QtModule::kInformationBox, text); }
  void error(const std::string& text) override { show(QtModule::kErrorBox, text); }

 private:
  void show(QtModule::BoxKind kind, const std::string& text);
  std::string programDir_;
};

}  // namespace veltra
