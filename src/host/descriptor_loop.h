#pragma once
#include <functional>

namespace veltra {

class MessageSink;

// A saver host's loop on a POSIX system: it waits on the display's connection, the timers'
// next deadline and the descriptors it is given (the music player's wake-ups, the
// termination signals), and hands what happens to the windows' sinks and to `setSink`'s.
class DescriptorLoop {
 public:
  // A descriptor to serve: `onReadable` runs when it can be read.
  virtual void addDescriptor(int fd, std::function<void()> onReadable) = 0;
  // Messages that belong to no one window: timer ticks and the loss of the activation.
  virtual void setSink(MessageSink* sink) = 0;
  // Until quit, or until the display's connection breaks.
  virtual void run() = 0;
  virtual void quit() = 0;

 protected:
  ~DescriptorLoop() = default;
};

}  // namespace veltra
