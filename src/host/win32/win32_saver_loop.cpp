/*
 * Each turn empties the message queue, then runs the turn hook, the due timers and the window
 * flushes, and sleeps last, so what the timers changed is put before the wait.
 */
#include "host/win32/win32_saver_loop.h"

#include <mmsystem.h>

#include "host/win32/win32_saver_window.h"

namespace veltra {

Win32SaverLoop::Win32SaverLoop(DeadlineTimers& timers) : timers_(timers) {
  // Waits end on the millisecond asked for, not on the next 15.6 ms clock tick.
  timeBeginPeriod(1);
}

Win32SaverLoop::~Win32SaverLoop() { timeEndPeriod(1); }

// Only the pointer is kept and nothing removes it, so the window must outlive the running loop.
void Win32SaverLoop::addWindow(Win32SaverWindow& window) { windows_.push_back(&window); }

const Win32SaverWindow* Win32SaverLoop::windowOf(HWND hwnd) const {
  // A destroyed window's handle is null, as is a thread message's; without the second test the two
  // would match.
  for (const Win32SaverWindow* w : windows_)
    if (w->hwnd() == hwnd && hwnd) return w;
  return nullptr;
}

void Win32SaverLoop::run() {
  while (!quit_) {
    MSG m;
    while (!quit_ && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        quit_ = true;
        break;
      }
      if (sink_) {
        const Win32SaverWindow* w = windowOf(m.hwnd);
        sink_->message(w ? w->toMessage(m) : Message{m.message, static_cast<uint32_t>(m.lParam)});
      }
      // The sink may have called quit(); the message is then dropped undispatched.
      if (quit_) break;
      if (preDispatch && preDispatch(m)) continue;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    if (quit_) break;
    if (onTurn) onTurn();
    if (quit_) break;
    timers_.runDue([this] {
      if (sink_) sink_->message({msg::kTimer, 0});
    });
    if (quit_) break;
    for (Win32SaverWindow* w : windows_) w->flush();
    // Whole milliseconds, rounded up: a wake before the deadline would only wait again.
    const int64_t waitUs = timers_.waitUs();
    // 16667 us waits 17 ms; a negative wait has no timeout.
    MsgWaitForMultipleObjectsEx(0, nullptr, waitUs < 0 ? INFINITE : static_cast<DWORD>((waitUs + 999) / 1000),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

}  // namespace veltra
