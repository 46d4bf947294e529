#pragma once
#include <xcb/xcb.h>

#include <memory>

#include "host/sleep_watch.h"

namespace veltra {

// The display's power state from the X server's DPMS extension.
class XcbDpms : public PowerSource {
 public:
  // Null when the server has no DPMS (Xvfb, for one) or cannot power the display down.
  static std::unique_ptr<XcbDpms> open(xcb_connection_t* c);
  bool displayOff() override;

 private:
  explicit XcbDpms(xcb_connection_t* c) : c_(c) {}
  xcb_connection_t* c_;
};

}  // namespace veltra
