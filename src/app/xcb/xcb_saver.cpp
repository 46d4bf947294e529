#include "app/xcb/xcb_saver.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/instance_lock.h"
#include "app/saver_run.h"
#include "app/saver_wakeups.h"
#include "host/xcb/xcb_display.h"
#include "host/xcb/xcb_dpms.h"
#include "host/xcb/xcb_saver_loop.h"
#include "host/xcb/xcb_saver_window.h"

namespace veltra {

namespace {

using Role = XcbSaverWindow::Role;

// The X server as a saver host: a window per monitor (the saver's, or the desktop's
// background), or one child of a daemon's window.
class XcbSaverPlatform : public PosixSaverPlatform {
 public:
  XcbSaverPlatform(XcbDisplay& display, std::vector<Rect> areas, Role role, xcb_window_t parent,
                   ModalBoxes& boxes)
      : display_(display),
        areas_(std::move(areas)),
        role_(role),
        parent_(parent),
        boxes_(endedBySignals(boxes)) {
    // Nobody looks at a powered-down display: the effect sleeps then.
    loop_.setPowerSource(power_.get());
    // On its own, monitors that come and go are followed (a daemon's window is its own).
    if (role_ != Role::Inside) loop_.watchScreens([this] { followMonitors(); });
  }

  size_t screenCount() const override { return areas_.size(); }

  SaverWindow& openWindow(size_t index) override {
    const Role role = role_ == Role::Inside && index != 0 ? Role::Saver : role_;
    XcbSaverWindow& w =
        *windows_.emplace_back(std::make_unique<XcbSaverWindow>(display_, areas_[index], role, parent_));
    loop_.addWindow(w);
    if (role == Role::Inside)
      loop_.watchParent(
          parent_,
          [&w](int width, int height) {
            w.fitTo(width, height);
            if (w.onResize) w.onResize();
          },
          [&w] {
            if (w.onGone) w.onGone();
          });
    return w;
  }

  // The keyboard stays with the main window.
  void started() override {
    if (role_ == Role::Saver && windows_.size() > 1) windows_.front()->takeFocus();
  }

  // Inside a daemon's window no box can be seen or answered (the daemon covers the screen and
  // holds the keyboard and the pointer): the text goes to the daemon's log instead. Nor does
  // a box belong on the desktop's background, which nothing ends: its text goes to stderr.
  ModalBoxes* boxes() override { return role_ == Role::Saver ? &boxes_ : nullptr; }

 private:
  DescriptorLoop& loop() override { return loop_; }

  // A window for each monitor come, none for each gone (the main one's stays: its form
  // leads the run and reads the input).
  void followMonitors() {
    const std::vector<Rect> now = display_.monitors();
    const auto has = [](const std::vector<Rect>& areas, const Rect& r) {
      return std::find(areas.begin(), areas.end(), r) != areas.end();
    };
    for (size_t i = windows_.size(); i-- > 1;) {
      if (has(now, areas_[i])) continue;
      XcbSaverWindow& w = *windows_[i];
      if (w.onGone) w.onGone();
      loop_.removeWindow(w);
      windows_.erase(windows_.begin() + static_cast<std::ptrdiff_t>(i));
      areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    bool added = false;
    for (const Rect& r : now) {
      if (has(areas_, r) || (!windows_.empty() && r == areas_.front())) continue;
      areas_.push_back(r);
      SaverWindow& w = openWindow(areas_.size() - 1);
      if (onScreenAdded) onScreenAdded(w);
      added = true;
    }
    // A new window took the keyboard when it was shown: it goes back to the main one.
    if (added && role_ == Role::Saver) windows_.front()->takeFocus();
  }

  XcbDisplay& display_;
  std::vector<Rect> areas_;
  Role role_;
  xcb_window_t parent_;
  ModalBoxes& boxes_;
  XcbSaverLoop loop_{display_, timers_};
  std::unique_ptr<XcbDpms> power_ = XcbDpms::open(display_.connection());
  std::vector<std::unique_ptr<XcbSaverWindow>> windows_;
};

// The inside of a daemon's window, watched from now on; nothing when there is no such window.
std::optional<Rect> daemonWindowArea(xcb_connection_t* c, xcb_window_t window) {
  // Structure events first, then the size: a change in between is not lost.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_generic_error_t* e =
      xcb_request_check(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask));
  xcb_get_geometry_reply_t* g = e ? nullptr : xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  std::free(e);
  if (!g) return std::nullopt;
  const Rect area{0, 0, g->width, g->height};
  std::free(g);
  return area;
}

}  // namespace

std::optional<int> runXcbSaver(const SaverTarget& target, const std::string& programDir,
                               const std::string& fontRules, ModalBoxes& boxes) {
  std::unique_ptr<XcbDisplay> display = XcbDisplay::open();
  if (!display) return std::nullopt;
  const bool embedded = target.kind == SaverTarget::Kind::Window;
  std::vector<Rect> areas;
  if (embedded) {
    const std::optional<Rect> area = daemonWindowArea(display->connection(), target.windowId);
    if (!area) return 0;  // no such window: nothing to do
    areas.push_back(*area);
  } else {
    areas = display->monitors();
  }

  const Role role = embedded                                    ? Role::Inside
                    : target.kind == SaverTarget::Kind::Desktop ? Role::Desktop
                                                                : Role::Saver;
  XcbSaverPlatform platform(*display, std::move(areas), role, embedded ? target.windowId : XCB_NONE, boxes);
  SaverRunOptions options;
  options.programDir = programDir;
  options.fontRules = fontRules;
  // Under a daemon, input, locking and the cursor are the daemon's; of the copies it runs at
  // once (one per monitor, and its preview), the first plays the music and keeps the file.
  // The desktop's background runs all session beside the saver: it only draws, like a preview
  // (no music, the settings file only read).
  options.watchInput = role == Role::Saver;
  if (embedded) options.tryLead = leadLockTaker();
  options.preview = role == Role::Desktop;
  return runSaver(platform, options);
}

}  // namespace veltra
