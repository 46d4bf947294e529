#pragma once
#include <poll.h>
#include <xcb/xcb.h>

#include <functional>
#include <vector>

#include "host/deadline_timers.h"
#include "host/descriptor_loop.h"
#include "host/message_sink.h"
#include "host/sleep_watch.h"

namespace veltra {

class XcbDisplay;
class XcbSaverWindow;

// The saver's one loop: waits in poll() on the X connection, the timers' next deadline and
// the extra descriptors (the music player's wake-ups, the termination signals); hands input
// and timer ticks to the sink, puts what changed, and sleeps through the time nobody looks:
// while every saver window is fully covered, or the display is powered down, the timers
// pause (input still reaches the sink, the descriptors are still served).
class XcbSaverLoop : public DescriptorLoop {
 public:
  XcbSaverLoop(XcbDisplay& display, DeadlineTimers& timers);
  ~XcbSaverLoop();

  void addWindow(XcbSaverWindow& window);
  void removeWindow(XcbSaverWindow& window);
  void setSink(MessageSink* sink) override { sink_ = sink; }
  void addDescriptor(int fd, std::function<void()> onReadable) override;
  // Watches a window of another program: its new inside size, and its end.
  void watchParent(xcb_window_t parent, std::function<void(int, int)> resized, std::function<void()> gone);
  void setPowerSource(PowerSource* power) { sleepWatch_.setPowerSource(power); }
  // Watches the monitors (RandR): `changed` runs once the events read together are handled.
  void watchScreens(std::function<void()> changed);
  // Runs every time the loop is asleep or awake again.
  std::function<void(bool asleep)> onSleepChange;

  void run() override;
  void quit() override { quit_ = true; }
  bool asleep() const { return asleep_; }

 private:
  void handleEvents();
  void handle(const xcb_generic_event_t& event);
  void checkFocus();
  void updateSleep();
  void waitForPuts();

  // How long input may wait in the socket while a put is in flight (a 20 fps frame and a bit).
  static constexpr int64_t kLongestSocketDelayUs = 60'000;

  XcbDisplay& display_;
  DeadlineTimers& timers_;
  std::vector<XcbSaverWindow*> windows_;
  MessageSink* sink_ = nullptr;
  struct Descriptor {
    int fd;
    std::function<void()> onReadable;
  };
  std::vector<Descriptor> descriptors_;
  std::vector<pollfd> fds_;
  xcb_window_t parent_ = XCB_NONE;
  int parentWidth_ = 0, parentHeight_ = 0;
  bool resizePending_ = false;
  std::function<void(int, int)> parentResized_;
  std::function<void()> parentGone_;
  int randrFirstEvent_ = -1;
  bool screensPending_ = false;
  std::function<void()> screensChanged_;
  SleepWatch sleepWatch_;
  bool focusCheck_ = false;
  bool asleep_ = false;
  bool quit_ = false;
};

}  // namespace veltra
