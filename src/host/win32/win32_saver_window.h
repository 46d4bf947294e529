#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <vector>

#include "host/bitmap.h"
#include "host/message_sink.h"
#include "host/modal_boxes.h"
#include "host/saver_window.h"

namespace veltra {

// One saver window on Windows: a topmost pop-up covering one monitor, or a child filling a
// window of another program (the screen-saver settings' preview, /p). Its surface is a DIB
// section the raster draws into; a flush sends only the changed rectangles to the screen.
class Win32SaverWindow : public SaverWindow, public PixelStore, public ModalBoxes {
 public:
  // `area`: the monitor in screen coordinates; with `parent` set, the parent's inside instead.
  Win32SaverWindow(Rect area, HWND parent = nullptr);
  ~Win32SaverWindow() override;
  Win32SaverWindow(const Win32SaverWindow&) = delete;
  Win32SaverWindow& operator=(const Win32SaverWindow&) = delete;

  // The surface shown and the sink for what Windows sends this window (activation, close).
  void attach(Bitmap& surface, MessageSink& input) override;

  HWND hwnd() const { return hwnd_; }
  bool embedded() const { return parent_ != nullptr; }
  bool closed() const { return closed_; }
  const Rect& area() const { return area_; }
  // Shows the window; the one set to, activated (the main window takes the keyboard).
  void show() override;
  void activateOnShow(bool on) { activateOnShow_ = on; }
  // The parent's inside changed size: follow it.
  void fitTo(int width, int height);
  // Puts what was invalidated since the last flush.
  void flush();
  // A message for the input watch from this window's queue: mouse positions in screen
  // coordinates, as the saver's start position is.
  Message toMessage(const MSG& m) const;
  // Activation changes reach the sink only from now on (the window's own first activation
  // is no user's doing).
  void watchActivation(bool on) { watchActivation_ = on; }

  // SaverWindow.
  Size screenSize() override { return {area_.width, area_.height}; }
  double scale() const override;
  Point cursorPos() override;
  void hideCursor() override;
  void makeSaverWindow(Color background) override;
  void invalidate() override;
  void invalidateRects(const std::vector<Rect>& rects) override;
  void present(const Bitmap& surface) override;
  void destroyWindow() override;
  void terminate() override;
  PixelStore* surfaceStore() override { return this; }

  // ModalBoxes: Windows' own message boxes, owned by this window.
  void information(const std::string& text) override;
  void error(const std::string& text) override;

  // PixelStore: the surface's pixels in a DIB section.
  Pixel* allocate(size_t count) override;
  void release(Pixel* pixels) override;

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void put(const Rect& r, HRGN clip = nullptr);
  void putClipped(const std::vector<Rect>& rects);

  Rect area_;
  HWND parent_;
  HWND hwnd_ = nullptr;
  // Only read: a write access would count as a change, and the rain would then redraw whole.
  const Bitmap* surface_ = nullptr;
  MessageSink* input_ = nullptr;
  std::map<const Pixel*, HBITMAP> sections_;
  std::vector<Rect> dirty_;
  bool dirtyAll_ = false;
  bool watchActivation_ = false;
  bool inBox_ = false;
  bool activateOnShow_ = true;
  bool closed_ = false;
};

}  // namespace veltra
