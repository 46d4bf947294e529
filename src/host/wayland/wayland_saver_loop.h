#pragma once
#include <functional>
#include <vector>

#include "host/deadline_timers.h"
#include "host/descriptor_loop.h"
#include "host/message_sink.h"

namespace veltra {

class WaylandDisplay;
class WaylandSaverWindow;

// The saver's one loop on a Wayland compositor: waits in poll() on the connection, the
// timers' next deadline and the extra descriptors (the music player's wake-ups, the
// termination signals); hands input and timer ticks to the sink, and sends what changed as
// each surface's compositor asks for a frame. While the compositor asks for none on any
// surface (nothing of them can be seen), the timers pause: the saver sleeps until it asks.
class WaylandSaverLoop : public DescriptorLoop {
 public:
  WaylandSaverLoop(WaylandDisplay& display, DeadlineTimers& timers);
  ~WaylandSaverLoop();

  void addWindow(WaylandSaverWindow& window) { windows_.push_back(&window); }
  void setSink(MessageSink* sink) override { sink_ = sink; }
  void addDescriptor(int fd, std::function<void()> onReadable) override;

  void run() override;
  // Runs every turn, once the events read are handled (outside the protocol's callbacks).
  std::function<void()> afterEvents;
  void quit() override { quit_ = true; }

 private:
  // A frame asked for and not wanted for this long: the surface is taken as covered.
  static constexpr int64_t kUnseenUs = 500'000;
  // Input keeps the timers running this long even so (longer than the exit box's second): an
  // output switched off does not turn on by itself when someone comes back.
  static constexpr int64_t kAwakeAfterInputUs = 2'000'000;
  bool ours(const void* surface) const;
  void checkFocus();
  void updateSleep();

  WaylandDisplay& display_;
  DeadlineTimers& timers_;
  std::vector<WaylandSaverWindow*> windows_;
  MessageSink* sink_ = nullptr;
  struct Descriptor {
    int fd;
    std::function<void()> onReadable;
  };
  std::vector<Descriptor> descriptors_;
  bool focusCheck_ = false;
  bool asleep_ = false;
  int64_t lastInputUs_ = -kAwakeAfterInputUs;
  bool quit_ = false;
};

}  // namespace veltra
