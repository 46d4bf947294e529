#pragma once
#include "host/message.h"

namespace veltra {

// Where a host delivers what happens to its windows: keys, buttons, pointer moves, the loss
// of the activation, timer ticks, and kClose when the window is closed from outside the
// logic (its close box). The receiver runs them as handlers (errors shown, never thrown back).
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void message(const Message& message) = 0;
};

}  // namespace veltra
