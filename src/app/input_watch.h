#pragma once
// The running saver's input watch: where the pointer stood when the saver started, and
// which messages end the saver measured against it.
#include "app/message.h"
#include "host/geometry.h"

namespace veltra {

class InputWatch {
 public:
  // True for a key, a click, an activation change, or a pointer more than a few pixels
  // away from startCursor on either axis.
  bool endsSaver(const Message& message) const;

  // Taken when the saver window shows, or from the host's first pointer event where the
  // window system tells no position before one.
  Point startCursor;
};

}  // namespace veltra
