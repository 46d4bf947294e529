#include "host/xcb/xcb_saver_loop.h"

#include <poll.h>
#include <xcb/randr.h>
#include <xcb/shm.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "host/descriptors.h"
#include "host/xcb/xcb_display.h"
#include "host/xcb/xcb_saver_window.h"

namespace veltra {

XcbSaverLoop::XcbSaverLoop(XcbDisplay& display, DeadlineTimers& timers) : display_(display), timers_(timers) {
  display_.consume = [this](const xcb_generic_event_t& e) {
    if (!display_.answersPut(e)) return false;
    // Each answer carries the sequence number of the put it answers.
    for (XcbSaverWindow* w : windows_) w->putAnswered(e.full_sequence);
    return true;
  };
}

XcbSaverLoop::~XcbSaverLoop() { display_.consume = nullptr; }

void XcbSaverLoop::addWindow(XcbSaverWindow& window) { windows_.push_back(&window); }

void XcbSaverLoop::removeWindow(XcbSaverWindow& window) { std::erase(windows_, &window); }

void XcbSaverLoop::watchScreens(std::function<void()> changed) {
  xcb_connection_t* c = display_.connection();
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
  if (!ext || !ext->present) return;
  randrFirstEvent_ = ext->first_event;
  screensChanged_ = std::move(changed);
  xcb_randr_select_input(c, display_.root(),
                         XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                             XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE);
  xcb_flush(c);
}

void XcbSaverLoop::addDescriptor(int fd, std::function<void()> onReadable) {
  descriptors_.push_back({fd, std::move(onReadable)});
}

void XcbSaverLoop::watchParent(xcb_window_t parent, std::function<void(int, int)> resized,
                               std::function<void()> gone) {
  parent_ = parent;
  parentResized_ = std::move(resized);
  parentGone_ = std::move(gone);
}

void XcbSaverLoop::waitForPuts() {
  for (XcbSaverWindow* w : windows_) w->waitForPuts();
}

void XcbSaverLoop::run() {
  xcb_connection_t* c = display_.connection();
  bool readable = true;  // the first round reads whatever is there already
  while (!quit_ && !display_.broken()) {
    if (readable) display_.readSocket();
    // Nothing below may touch pixels the server is still reading.
    waitForPuts();
    handleEvents();
    if (quit_) break;
    updateSleep();
    timers_.runDue([this] {
      if (sink_) sink_->message({msg::kTimer, 0});
    });
    if (quit_) break;
    for (XcbSaverWindow* w : windows_) w->flush();
    xcb_flush(c);

    const int64_t waitUs = display_.takeBuffered() ? 0 : timers_.waitUs(sleepWatch_.nextPollUs());
    // A put's completion would wake the loop a second time every frame only to be read. While
    // one is in flight and the next tick is near, the socket is read at the tick instead; input
    // waits that long at most.
    bool inFlight = false;
    for (XcbSaverWindow* w : windows_) inFlight = inFlight || w->putsInFlight();
    const bool readAtTick = inFlight && waitUs >= 0 && waitUs <= kLongestSocketDelayUs;
    fds_.clear();
    if (!readAtTick) fds_.push_back({display_.fd(), POLLIN, 0});
    const size_t first = fds_.size();
    for (const Descriptor& d : descriptors_) fds_.push_back({d.fd, POLLIN, 0});
    if (pollFor(fds_.data(), fds_.size(), waitUs) < 0 && errno != EINTR) break;
    readable = readAtTick || fds_[0].revents != 0;
    for (size_t i = 0; i < descriptors_.size() && !quit_; ++i)
      if (fds_[first + i].revents & (POLLIN | POLLHUP | POLLERR)) descriptors_[i].onReadable();
  }
}

void XcbSaverLoop::handleEvents() {
  while (!quit_) {
    xcb_generic_event_t* e = display_.pollEvent();
    if (!e) break;
    handle(*e);
    std::free(e);
  }
  if (quit_) return;
  if (focusCheck_) checkFocus();
  if (resizePending_) {
    resizePending_ = false;
    if (parentResized_) parentResized_(parentWidth_, parentHeight_);
  }
  if (screensPending_) {
    screensPending_ = false;
    if (screensChanged_) screensChanged_();
  }
}

void XcbSaverLoop::handle(const xcb_generic_event_t& event) {
  const uint8_t type = event.response_type & 0x7F;
  if (type == 0) return;  // an error of a request nobody waits for (a vanished window, say)
  if (parent_ != XCB_NONE && type == XCB_CONFIGURE_NOTIFY) {
    const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
    if (e.window == parent_ && (e.width != parentWidth_ || e.height != parentHeight_)) {
      // A run of changes is followed once, after the events read together.
      parentWidth_ = e.width;
      parentHeight_ = e.height;
      resizePending_ = true;
      return;
    }
  }
  if (parent_ != XCB_NONE && type == XCB_DESTROY_NOTIFY) {
    const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
    if (e.window == parent_) {
      parent_ = XCB_NONE;
      if (parentGone_) parentGone_();
      return;
    }
  }
  if (randrFirstEvent_ >= 0 && (type == randrFirstEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                                type == randrFirstEvent_ + XCB_RANDR_NOTIFY)) {
    // A run of changes is looked at once, after the events read together.
    screensPending_ = true;
    return;
  }
  if (type == XCB_FOCUS_OUT) {
    const auto& e = reinterpret_cast<const xcb_focus_out_event_t&>(event);
    // Grabs move no activation; where the focus went is asked once the events are read.
    if (e.mode == XCB_NOTIFY_MODE_NORMAL || e.mode == XCB_NOTIFY_MODE_WHILE_GRABBED) focusCheck_ = true;
    return;
  }
  for (XcbSaverWindow* w : windows_)
    if (w->handle(event)) return;
}

// Only a switch to a window of another program counts: the focus moving between the saver's
// own windows (one per monitor) does not.
void XcbSaverLoop::checkFocus() {
  focusCheck_ = false;
  xcb_connection_t* c = display_.connection();
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  if (!reply) return;
  const xcb_window_t focus = reply->focus;
  std::free(reply);
  for (XcbSaverWindow* w : windows_)
    if (w->id() == focus) return;
  if (sink_) sink_->message({msg::kActivate, 0});
}

void XcbSaverLoop::updateSleep() {
  bool covered = !windows_.empty();
  for (XcbSaverWindow* w : windows_) covered = covered && w->obscured();
  const bool asleep = sleepWatch_.update(timers_.nowUs(), covered);
  if (asleep == asleep_) return;
  asleep_ = asleep;
  timers_.setPaused(asleep);
  if (!asleep)
    for (XcbSaverWindow* w : windows_) w->invalidate();  // what was drawn meanwhile
  if (onSleepChange) onSleepChange(asleep);
}

}  // namespace veltra
