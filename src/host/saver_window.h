#pragma once
#include <functional>
#include <string>

#include "host/window_services.h"

namespace veltra {

class Bitmap;
class MessageSink;
class ModalBoxes;

// A window of a saver host as the run recipe (app/saver_run.h) drives it: the window
// services, and what the recipe wires to the form that draws in it. The boxes are shown
// here for every such host: by the boxes given, or, where nobody could answer one (under
// a daemon or a locker, on a display that went), in the log.
class SaverWindow : public WindowServices {
 public:
  // The surface shown and where the window's input goes. Set before the form starts.
  virtual void attach(Bitmap& surface, MessageSink& input) = 0;
  // Maps the window (a stand-alone main window takes the keyboard).
  virtual void show() = 0;
  // The window system has given the window a size it can be drawn at.
  virtual bool ready() const { return true; }
  // Device pixels per logical pixel on the window's screen (the desktop scale): the set font
  // height is in logical pixels, the window is drawn in device pixels.
  virtual double scale() const { return 1; }

  void setBoxes(ModalBoxes* boxes) { boxes_ = boxes; }
  void informationBox(const std::string& text) final;
  void errorBox(const std::string& text) final;
  // Ends the process at once, exit code 0, what was written flushed; or, with
  // keepScreenOnTerminate, returns and leaves the screen as it stands.
  void terminate() override;
  // Once: hands the close to the recipe (onClose), which ends the loop after the hold.
  void closeWindow(int holdMs) final;
  // Takes the window off the screen; the loop runs on until the recipe ends it.
  virtual void destroyWindow() = 0;
  // Drawing only, in a window or on a connection handed over: whoever handed it would only
  // start the saver again at once (a locker does, hundreds of times), so the end the
  // stand-alone saver takes (a slide show with no picture it can show) keeps the screen
  // instead, until the run is ended as usual.
  bool keepScreenOnTerminate = false;

  // closeWindow ran: the loop ends once `holdMs` have passed.
  std::function<void(int holdMs)> onClose;
  // The window took a new size (its daemon's window or its output changed).
  std::function<void()> onResize;
  // Whoever gave the window is done with it (the daemon's window went, the compositor
  // closed the surface, the preview's parent went): the saver ends as a close does.
  std::function<void()> onGone;

 protected:
  // What was drawn goes out before a box holds the loop.
  virtual void beforeBox() {}
  // A box took the keyboard: the saver takes it back.
  virtual void afterBox() {}

 private:
  void box(bool information, const std::string& text);
  ModalBoxes* boxes_ = nullptr;
  bool closeAsked_ = false;
};

}  // namespace veltra
