/*
 * Asks the server for the display's power state afresh on each displayOff call, waiting for the
 * reply; open gives an object only once the server reports itself capable.
 */
#include "host/xcb/xcb_dpms.h"

#include <xcb/dpms.h>

#include <cstdlib>

namespace veltra {

std::unique_ptr<XcbDpms> XcbDpms::open(xcb_connection_t* c) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_dpms_id);
  if (!ext || !ext->present) return nullptr;
  xcb_dpms_capable_reply_t* capable = xcb_dpms_capable_reply(c, xcb_dpms_capable(c), nullptr);
  const bool yes = capable && capable->capable;
  std::free(capable);
  if (!yes) return nullptr;
  return std::unique_ptr<XcbDpms>(new XcbDpms(c));
}

bool XcbDpms::displayOff() {
  xcb_dpms_info_reply_t* info = xcb_dpms_info_reply(c_, xcb_dpms_info(c_), nullptr);
  if (!info) return false;
  // The level counts only while DPMS is enabled; standby and suspend count as off too.
  const bool off = info->state && info->power_level != XCB_DPMS_DPMS_MODE_ON;
  std::free(info);
  return off;
}

}  // namespace veltra
