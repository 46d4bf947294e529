#pragma once
#include <windows.h>

#include <functional>
#include <vector>

#include "host/deadline_timers.h"
#include "host/message_sink.h"

namespace veltra {

class Win32SaverWindow;

// The saver's one loop on Windows: every message taken from the queue passes the sink (the
// input watch) before it is dispatched, as the application-wide hook of the original program
// did; between messages the timers tick on their absolute deadlines, and the windows put what
// changed. The wait for the next deadline is the queue's own wait, so input wakes it at once.
class Win32SaverLoop {
 public:
  explicit Win32SaverLoop(DeadlineTimers& timers);
  ~Win32SaverLoop();

  void addWindow(Win32SaverWindow& window);
  void setSink(MessageSink* sink) { sink_ = sink; }
  // Runs once per turn of the loop (the preview's watch of its parent's size).
  std::function<void()> onTurn;
  // Sees each message after the sink and before dispatch; true when it handled the message
  // itself (the dialog's keyboard navigation).
  std::function<bool(MSG&)> preDispatch;

  void run();
  void quit() { quit_ = true; }

 private:
  const Win32SaverWindow* windowOf(HWND hwnd) const;

  DeadlineTimers& timers_;
  std::vector<Win32SaverWindow*> windows_;
  MessageSink* sink_ = nullptr;
  bool quit_ = false;
};

}  // namespace veltra
