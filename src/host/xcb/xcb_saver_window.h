#pragma once
#include <xcb/xcb.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "host/bitmap.h"
#include "host/message_sink.h"
#include "host/pixel_layout.h"
#include "host/saver_window.h"

namespace veltra {

class XcbDisplay;

// One saver window straight on the X server: full screen on one monitor (override-redirect,
// pointer hidden), a child filling a window of another program (a screen-saver daemon's), or
// the desktop's background on one monitor (below every other window, never taking input).
// Its surface lives in shared memory the server reads, so the raster draws straight into
// what gets put; each put sends the changed rectangles, and the next frame does not touch
// those pixels before the server reports them done. Without shared memory the pixels go in
// the requests themselves.
class XcbSaverWindow : public SaverWindow, public PixelStore {
 public:
  enum class Role { Saver, Inside, Desktop };
  // `area`: the monitor in root coordinates; Inside, the inside of `parent`.
  XcbSaverWindow(XcbDisplay& display, Rect area, Role role = Role::Saver, xcb_window_t parent = XCB_NONE);
  ~XcbSaverWindow() override;
  XcbSaverWindow(const XcbSaverWindow&) = delete;
  XcbSaverWindow& operator=(const XcbSaverWindow&) = delete;

  // The surface shown and the sink for this window's input.
  void attach(Bitmap& surface, MessageSink& input) override;

  // False when the window could not be made (said once on stderr): the copy ends.
  bool ready() const override { return made_; }
  double scale() const override;
  xcb_window_t id() const { return window_; }
  // Maps the window (and takes the keyboard as the saver; goes below every window as the desktop).
  void show() override;
  void takeFocus();
  // The parent's inside changed size: follow it.
  void fitTo(int width, int height);
  // Puts what was invalidated since the last flush.
  void flush();
  // Whether the window is fully covered by others (VisibilityNotify), or not mapped.
  bool obscured() const { return obscured_; }
  bool putsInFlight() const { return !putsInFlight_.empty(); }

  // An event for this window: input goes to the sink as messages. False when it is not ours.
  bool handle(const xcb_generic_event_t& event);
  // The server answered the put with this request sequence number (if it is one of ours).
  void putAnswered(uint32_t sequence) {
    const auto it = std::find(putsInFlight_.begin(), putsInFlight_.end(), sequence);
    if (it != putsInFlight_.end()) putsInFlight_.erase(it);
  }
  // Blocks until the server has read every put so far.
  void waitForPuts();

  // SaverWindow.
  Size screenSize() override { return {area_.width, area_.height}; }
  Point cursorPos() override;
  void hideCursor() override;
  void makeSaverWindow(Color background) override;
  void invalidate() override;
  void invalidateRects(const std::vector<Rect>& rects) override;
  void present(const Bitmap& surface) override;
  void destroyWindow() override;
  PixelStore* surfaceStore() override;
  void beforeBox() override { xcb_flush(c_); }
  void afterBox() override;

  // PixelStore: the surface's pixels in a shared segment the server has attached.
  Pixel* allocate(size_t count) override;
  void release(Pixel* pixels) override;
  // Memory files, segments and calloc all come zeroed.
  bool zeroFilled() const override { return true; }

 private:
  struct Segment {
    uint32_t seg;  // the server's name for it
    size_t bytes;
    bool mapped;  // a memory file mapped here (else a System V segment)
  };
  struct Visual {
    xcb_visualid_t id;
    xcb_colormap_t colormap;
  };
  std::optional<Visual> visualOf(xcb_window_t parent);
  // A colour as the window's visual stores it.
  uint32_t pixelValue(Color c) const;
  Pixel* allocateMapped(size_t bytes);
  Pixel* allocateSegment(size_t bytes);
  void putShared(uint32_t seg, xcb_gcontext_t gc, const Rect& r);
  void putClipped(uint32_t seg, const std::vector<Rect>& rects);
  void putWithoutSharing(const Rect& r);
  static void log(const std::string& text);
  // Tells the window manager to keep it below the others, on every workspace, out of task lists.
  void markAsDesktop();

  XcbDisplay& display_;
  xcb_connection_t* c_;
  Rect area_;
  Role role_;
  xcb_window_t parent_;
  xcb_window_t window_ = XCB_NONE;
  xcb_colormap_t ownColormap_ = XCB_NONE;  // made when the parent has none
  PixelLayout layout_;
  bool made_ = false;
  xcb_gcontext_t gc_ = XCB_NONE;
  xcb_gcontext_t clipGc_ = XCB_NONE;  // its clip list is the changed part of the frame being put
  // Only read: a write access would count as a change, and the rain would then redraw whole.
  const Bitmap* surface_ = nullptr;
  MessageSink* input_ = nullptr;
  std::map<const Pixel*, Segment> segments_;
  std::vector<Rect> dirty_;
  std::vector<xcb_rectangle_t> clip_;
  bool dirtyAll_ = false;
  std::vector<uint32_t> putsInFlight_;  // their request sequence numbers
  std::bitset<256> keysDown_;           // by key code: pressed while this window had the keyboard
  bool obscured_ = false;
  bool mapped_ = false;
  bool closed_ = false;
};

}  // namespace veltra
