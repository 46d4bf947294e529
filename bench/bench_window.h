#pragma once
// A window system for the benchmarks: it answers the screen's size and the pointer's place
// and ignores the rest.
#include <string>

#include "host/window_services.h"

namespace veltra {

class BenchWindow : public WindowServices {
 public:
  explicit BenchWindow(Size screen = {1920, 1080}) : screen(screen) {}
  Size screen;
  Point cursor;
  Size screenSize() override { return screen; }
  Point cursorPos() override { return cursor; }
  void hideCursor() override {}
  void makeSaverWindow(Color) override {}
  void invalidate() override {}
  void present(const Bitmap&) override {}
  void informationBox(const std::string&) override {}
  void errorBox(const std::string&) override {}
  void closeWindow(int) override {}
  void terminate() override {}
};

}  // namespace veltra
