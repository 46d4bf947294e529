#include "app/xcb/xcb_saver.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/form.h"
#include "app/form_messages.h"
#include "app/other_screen.h"
#include "app/saver_lead.h"
#include "app/saver_wakeups.h"
#include "host/deadline_timers.h"
#include "host/error.h"
#include "host/font.h"
#include "host/xcb/xcb_display.h"
#include "host/xcb/xcb_dpms.h"
#include "host/xcb/xcb_saver_loop.h"
#include "host/xcb/xcb_saver_window.h"

namespace veltra {

using XcbOtherScreen = OtherScreen<XcbSaverWindow>;

std::optional<int> runXcbSaver(const SaverTarget& target, const std::string& programDir,
                               const std::string& fontRules, ModalBoxes& boxes) {
  std::unique_ptr<XcbDisplay> display = XcbDisplay::open();
  if (!display) return std::nullopt;
  xcb_connection_t* c = display->connection();

  const bool embedded = target.kind == SaverTarget::Kind::Window;
  std::vector<Rect> monitors;
  if (embedded) {
    // Structure events first, then the size: a change in between is not lost.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_generic_error_t* e = xcb_request_check(
        c, xcb_change_window_attributes_checked(c, target.windowId, XCB_CW_EVENT_MASK, &mask));
    xcb_get_geometry_reply_t* g =
        e ? nullptr : xcb_get_geometry_reply(c, xcb_get_geometry(c, target.windowId), nullptr);
    std::free(e);
    if (!g) return 0;  // no such window: nothing to do
    monitors.push_back({0, 0, g->width, g->height});
    std::free(g);
  } else {
    monitors = display->monitors();
  }

  SaverWakeUps wakeUps;
  DeadlineTimers timers;
  XcbSaverLoop loop(*display, timers);
  // Nobody looks at a powered-down display: the effect sleeps then.
  const std::unique_ptr<XcbDpms> power = XcbDpms::open(c);
  loop.setPowerSource(power.get());

  XcbSaverWindow window(*display, monitors.front(), embedded ? target.windowId : XCB_NONE);
  if (!window.made()) return 1;  // said on stderr: better than drawing nothing, silently
  window.setBoxes(&boxes);
  runGuarded([&] { FontEngine::setRulesFile(fontRules); }, [&](const char* text) { window.errorBox(text); });
  TForm1 form(Host{window, timers, wakeUps.music}, programDir);
  FormMessages messages(form);
  window.attach(form.windowSurface(), messages);
  window.onClose = [&loop] { loop.quit(); };
  // A box takes the keyboard; the saver takes it back once the box is answered.
  window.afterBox = [&window] {
    if (window.id() != XCB_NONE) window.takeFocus();
  };
  loop.addWindow(window);
  loop.setSink(&messages);

  // Of the copies a daemon runs at once (one per monitor, and its preview), the first plays
  // the music and keeps the settings file; the others follow until it ends.
  std::unique_ptr<SaverLead> lead;
  if (embedded) lead = std::make_unique<SaverLead>(form, timers);

  form.guarded([&] { form.FormCreate(true); });
  window.show();
  form.guarded([&] { form.FormShow(); });
  // Under a daemon, input, locking and the cursor are the daemon's; the music moves on all the same.
  messages.setMode(embedded ? FormMessages::Mode::MusicOnly : FormMessages::Mode::InputWatch);

  std::vector<std::unique_ptr<XcbOtherScreen>> others;
  if (!embedded && form.settingsLoaded) {
    for (size_t i = 1; i < monitors.size(); ++i) {
      auto other = std::make_unique<XcbOtherScreen>(timers, programDir, *display, monitors[i]);
      // Input on any monitor is input to the saver.
      other->window.attach(other->form.windowSurface(), messages);
      other->window.setBoxes(&boxes);
      other->window.onClose = [&loop] { loop.quit(); };
      TForm1& f = other->form;
      f.guarded([&] { f.startOnOtherScreen(form, static_cast<uint32_t>(i)); });
      other->window.show();
      loop.addWindow(other->window);
      others.push_back(std::move(other));
    }
    window.takeFocus();  // the keyboard stays with the main window
  }

  if (embedded)
    loop.watchParent(
        target.windowId,
        [&](int width, int height) {
          window.fitTo(width, height);
          form.guarded([&] { form.screenResized(); });
        },
        [&] { form.Close(); });  // the daemon is done with the window: end as a close does

  wakeUps.serve(loop, form);
  loop.run();
  return 0;
}

}  // namespace veltra
