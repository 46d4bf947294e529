/*
 * Drives the saver from poll(). The constructor hooks into the display's callbacks, so input
 * reaches the sink while pending events are dispatched. Each turn then checks the focus, calls
 * afterEvents, decides on sleep, runs due timers and flushes the windows before it waits. The
 * handlers may call quit(), hence the repeated checks of quit_ between the steps.
 */
#include "host/wayland/wayland_saver_loop.h"

#include <poll.h>

#include <cerrno>

#include "host/descriptors.h"
#include "host/wayland/wayland_display.h"
#include "host/wayland/wayland_saver_window.h"

namespace veltra {

WaylandSaverLoop::WaylandSaverLoop(WaylandDisplay& display, DeadlineTimers& timers)
    : display_(display), timers_(timers) {
  display_.onInput = [this](wl_surface* surface, const Message& m) {
    if (!ours(surface)) return;
    lastInputUs_ = timers_.nowUs();
    if (sink_ && !quit_) sink_->message(m);
  };
  // Where the keyboard went is looked at once the events read together are handled: moving
  // between the saver's own surfaces is no switch away.
  display_.onKeyboardLeave = [this] { focusCheck_ = true; };
  display_.surfaceOrigin = [this](wl_surface* surface) {
    for (WaylandSaverWindow* w : windows_)
      if (w->surface() == surface) return w->output().position;
    return Point{};
  };
}

// The callbacks capture `this`, and the display may go on dispatching after the loop is gone.
WaylandSaverLoop::~WaylandSaverLoop() {
  display_.onInput = nullptr;
  display_.onKeyboardLeave = nullptr;
  display_.surfaceOrigin = nullptr;
}

void WaylandSaverLoop::addDescriptor(int fd, std::function<void()> onReadable) {
  descriptors_.push_back({fd, std::move(onReadable)});
}

bool WaylandSaverLoop::ours(const void* surface) const {
  for (const WaylandSaverWindow* w : windows_)
    if (w->surface() == surface) return true;
  return false;
}

void WaylandSaverLoop::checkFocus() {
  focusCheck_ = false;
  if (ours(display_.keyboardFocus())) return;
  if (sink_) sink_->message({msg::kActivate, 0});
}

void WaylandSaverLoop::updateSleep() {
  const int64_t now = timers_.nowUs();
  bool unseen = !windows_.empty() && now - lastInputUs_ >= kAwakeAfterInputUs;
  // unseen() stands left of && so that it runs for each window even once the result is false: it
  // also notes when a pending frame was first looked at.
  for (WaylandSaverWindow* w : windows_) unseen = w->unseen(now, kUnseenUs) && unseen;
  if (unseen == asleep_) return;
  asleep_ = unseen;
  timers_.setPaused(unseen);
}

void WaylandSaverLoop::run() {
  wl_display* d = display_.display();
  while (!quit_ && !display_.broken()) {
    if (wl_display_dispatch_pending(d) < 0) break;
    if (focusCheck_ && !quit_) checkFocus();
    if (afterEvents && !quit_) afterEvents();
    if (quit_) break;
    updateSleep();
    timers_.runDue([this] {
      if (sink_) sink_->message({msg::kTimer, 0});
    });
    if (quit_) break;
    for (WaylandSaverWindow* w : windows_) w->flush();

    // Events that arrived meanwhile are handled before the wait.
    if (wl_display_prepare_read(d) != 0) continue;
    // Sends the windows' commits before the wait, or the frame callbacks they ask for would not
    // come. After the successful prepare_read, each path below must read the events or cancel the
    // read.
    wl_display_flush(d);
    std::vector<pollfd> fds{{display_.fd(), POLLIN, 0}};
    // Slot 0 is the connection, so descriptors_[i] is found at fds[i + 1].
    for (const Descriptor& x : descriptors_) fds.push_back({x.fd, POLLIN, 0});
    if (pollFor(fds.data(), fds.size(), timers_.waitUs()) < 0 && errno != EINTR) {
      wl_display_cancel_read(d);
      break;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (wl_display_read_events(d) < 0) break;
    } else {
      wl_display_cancel_read(d);
    }
    for (size_t i = 0; i < descriptors_.size() && !quit_; ++i)
      if (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) descriptors_[i].onReadable();
  }
}

}  // namespace veltra
