#pragma once
#include <functional>
#include <vector>

#include "host/deadline_timers.h"
#include "host/message_sink.h"

namespace veltra {

class WaylandDisplay;
class WaylandSaverWindow;

// The saver's one loop on a Wayland compositor: waits in poll() on the connection, the
// timers' next deadline and the extra descriptors (the music player's wake-ups, the
// termination signals); hands input and timer ticks to the sink, and sends what changed as
// each surface's compositor asks for a frame.
class WaylandSaverLoop {
 public:
  WaylandSaverLoop(WaylandDisplay& display, DeadlineTimers& timers);
  ~WaylandSaverLoop();

  void addWindow(WaylandSaverWindow& window) { windows_.push_back(&window); }
  // Input, timer ticks and the loss of the keyboard to another program.
  void setSink(MessageSink* sink) { sink_ = sink; }
  // A descriptor to serve: `onReadable` runs when it can be read.
  void addDescriptor(int fd, std::function<void()> onReadable);

  void run();
  void quit() { quit_ = true; }

 private:
  bool ours(const void* surface) const;
  void checkFocus();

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
  bool quit_ = false;
};

}  // namespace veltra
