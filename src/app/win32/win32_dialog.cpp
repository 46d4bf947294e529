// The settings dialog (/c, or no argument) on Windows: the main window in dialog mode, its
// dialog model shown in a native window, on the program's message loop.
#include "app/win32/win32_dialog.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <memory>

#include "app/form.h"
#include "app/form_messages.h"
#include "dialog/win32/win32_dialog_services.h"
#include "dialog/win32/win32_dialog_window.h"
#include "host/deadline_timers.h"
#include "host/win32/win32_saver_loop.h"

namespace veltra {

int runWin32Dialog(const std::string& programDir) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  NullMediaPlayer silence;
  DeadlineTimers timers;
  Win32SaverLoop loop(timers);
  auto window = std::make_unique<Win32DialogWindow>();
  TForm1 form(Host{*window, timers, silence}, programDir);
  window->attach(form.dialog);
  if (!window->create()) return 0;
  Win32DialogServices dialogs(window->hwnd());
  form.dialog.services = &dialogs;
  form.dialog.previewChanged = [&window] { window->sync(); };
  window->onClose = [&loop] { loop.quit(); };

  form.guarded([&] { form.FormCreate(false); });
  window->sync();
  ShowWindow(window->hwnd(), SW_SHOW);
  SetForegroundWindow(window->hwnd());
  form.guarded([&] { form.FormShow(); });
  FormMessages messages(form);
  loop.setSink(&messages);
  // Tab and the arrow keys move between the controls, as in any dialog.
  loop.preDispatch = [&window](MSG& m) { return window->hwnd() && IsDialogMessageW(window->hwnd(), &m); };
  loop.run();
  form.dialog.previewChanged = nullptr;
  form.dialog.services = nullptr;
  return 0;
}

}  // namespace veltra
