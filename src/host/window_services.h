#pragma once
#include <string>
#include <vector>

#include "host/color.h"
#include "host/geometry.h"

namespace veltra {

class Bitmap;
class PixelStore;

// The program's names and the dialog's size, for whatever host shows its windows.
inline constexpr const char* kApplicationTitle = "Veltra Tarnith";
inline constexpr const char* kWindowCaption = "Veltra Tarnith 1.23";
inline constexpr int kDialogClientWidth = 632;
inline constexpr int kDialogClientHeight = 446;

// What a saver's logic needs of the window it draws in: its screen, the pointer, the surface
// put on the screen, the boxes, the close. Every host implements it (the X server's, the
// compositor's, Windows', Qt's); tests use a recording double (tests/support).
class WindowServices {
 public:
  virtual ~WindowServices() = default;

  // The primary screen in pixels.
  virtual Size screenSize() = 0;
  // The pointer in screen pixels.
  virtual Point cursorPos() = 0;
  virtual void hideCursor() = 0;

  // Turns the main window into the saver window: borderless, on top, covering the primary
  // screen, in the given background colour. The window surface takes the screen's size.
  virtual void makeSaverWindow(Color background) = 0;

  // The window surface changed: repaint the window from it when the event loop is next idle.
  virtual void invalidate() = 0;
  // Only these parts of the window surface changed: repaint them when the event loop is next
  // idle. The rectangles are disjoint and sorted by top, then left; those with the same top
  // have the same height.
  virtual void invalidateRects(const std::vector<Rect>& /*rects*/) { invalidate(); }
  // Puts what the window surface holds on the screen now, before the handler goes on
  // (needed before a close that must hold what was drawn).
  virtual void present(const Bitmap& surface) = 0;

  // Modal boxes: the information box (caption "Information", one OK button) and the error
  // box (caption "Veltra Tarnith", error icon).
  virtual void informationBox(const std::string& text) = 0;
  virtual void errorBox(const std::string& text) = 0;

  // Closes the main window (FormClose has run); then the program ends with exit code 0. What
  // the window shows stays on the screen for `holdMs` first: the loop waits for that deadline
  // with nothing of the form's running and input dropped, while a termination signal, the
  // display and the music are still answered.
  virtual void closeWindow(int holdMs) = 0;
  // Ends the process at once, exit code 0, without closing the window. A host may keep the
  // screen instead, where ending would only make its owner start it again: it returns then.
  virtual void terminate() = 0;

  // Where the window surface keeps its pixels: memory the display reads directly, or null for
  // the heap. A host with a store of its own runs only the saver window.
  virtual PixelStore* surfaceStore() { return nullptr; }
};

// The main window as the settings dialog, for the hosts that show one (Qt, Windows): normal
// state, centred, button-face background.
class DialogWindow {
 public:
  virtual void makeDialogWindow() = 0;

 protected:
  ~DialogWindow() = default;
};

}  // namespace veltra
