#pragma once
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/geometry.h"
#include "host/pixel_layout.h"

namespace veltra {

// One connection to the X server for the saver's own windows: the screen, the pixel layout
// check, the monitors, the shared-memory extension, and one queue of events (events read
// while waiting for a put to complete wait there for the loop).
class XcbDisplay {
 public:
  // Null when there is no X server, or its screen does not take our pixels as they are
  // (24-bit true colour, 32 bits a pixel, red in the high byte).
  static std::unique_ptr<XcbDisplay> open(const char* name = nullptr);
  ~XcbDisplay();
  XcbDisplay(const XcbDisplay&) = delete;
  XcbDisplay& operator=(const XcbDisplay&) = delete;

  xcb_connection_t* connection() const { return c_; }
  xcb_screen_t& screen() const { return *screen_; }
  xcb_window_t root() const { return screen_->root; }
  int fd() const { return xcb_get_file_descriptor(c_); }

  // Monitors in device pixels (RandR), the primary first; the whole screen when RandR knows
  // none.
  std::vector<Rect> monitors();

  // Shared-memory puts are possible (the extension is there and the server shares our memory).
  bool sharedMemory() const { return shmEventBase_ >= 0; }
  // The answer to a shared-memory put: its completion, or its error (the window went before
  // the server read the put, say), which is the only answer such a put then gets.
  bool answersPut(const xcb_generic_event_t& event) const;
  // Largest request in bytes.
  size_t maxRequestBytes() const { return maxRequestBytes_; }
  // The desktop scale the resource database asked for when the display was opened (Xft.dpi
  // over 96; 1 when it sets none).
  double desktopScale() const { return desktopScale_; }

  // How windows of this visual take our pixels (its depth is the screen's for it); none when
  // they cannot (a palette, 16-bit colour).
  std::optional<PixelLayout> pixelLayout(xcb_visualid_t visual) const;

  xcb_cursor_t blankCursor();
  xcb_atom_t atom(const char* name);

  // The next event read so far (queued ones first); null when none waits. It never reads the
  // socket: that is readSocket's, once a round and only when poll() found something there,
  // since on a frame's wake-ups a read that finds nothing is a system call for nothing.
  xcb_generic_event_t* pollEvent();
  // One read of what the server sent, into the queue.
  void readSocket();
  // Takes what xcb has already read off the socket into the queue: poll() on the socket does
  // not see those. True when the queue holds an event.
  bool takeBuffered() {
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(c_)) take(e);
    return !queue_.empty();
  }
  // Reads events until `done` holds; the others wait in the queue for pollEvent.
  template <typename Done>
  void readUntil(Done done) {
    while (!done()) {
      xcb_flush(c_);
      xcb_generic_event_t* e = xcb_wait_for_event(c_);
      if (!e) return;  // the connection broke
      take(e);
    }
  }
  // Completion events are taken by whoever waits for them: the consumer sees each event first.
  std::function<bool(const xcb_generic_event_t&)> consume;

  bool broken() const { return xcb_connection_has_error(c_) != 0; }

 private:
  XcbDisplay(xcb_connection_t* c, xcb_screen_t* screen);
  // An event read: to its consumer, or into the queue.
  void take(xcb_generic_event_t* e) {
    if (consume && consume(*e))
      std::free(e);
    else
      queue_.push_back(e);
  }
  xcb_connection_t* c_;
  xcb_screen_t* screen_;
  int shmEventBase_ = -1;
  uint8_t shmOpcode_ = 0;
  size_t maxRequestBytes_ = 0;
  double desktopScale_ = 1;
  xcb_cursor_t blank_ = XCB_NONE;
  std::deque<xcb_generic_event_t*> queue_;
};

}  // namespace veltra
