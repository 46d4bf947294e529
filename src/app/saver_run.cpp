#include "app/saver_run.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/form.h"
#include "app/form_messages.h"
#include "app/saver_lead.h"
#include "host/error.h"
#include "host/font.h"
#include "host/saver_platform.h"
#include "host/saver_window.h"
#include "host/timer.h"

namespace veltra {

namespace {

// The saver of one more screen: the code rain with the main form's settings, silent.
struct OtherScreen {
  OtherScreen(SaverWindow& w, TimerDriver& timers, const std::string& programDir)
      : window(w), form(Host{w, timers, silence}, programDir) {}
  SaverWindow& window;
  NullMediaPlayer silence;
  TForm1 form;
};

// A new size may come with a new scale (the window went to another output, the output's
// scale changed): the effect starts again with both.
void resized(TForm1& form, SaverWindow& window) {
  form.run.scale = window.scale();
  form.guarded([&form] { form.screenResized(); });
}

using OtherScreens = std::vector<std::unique_ptr<OtherScreen>>;

// The form of one more screen, once the main one has started; a window the window system gave
// no size stays empty. A screen that goes (a monitor unplugged) takes only its own form along.
void startOtherScreen(SaverPlatform& platform, SaverWindow& w, uint32_t number, TForm1& main,
                      MessageSink& input, const std::string& programDir, OtherScreens& others) {
  w.setBoxes(platform.boxes());
  w.onClose = [&platform](int) { platform.quit(); };
  w.onGone = [&others, &w] {
    std::erase_if(others, [&w](const std::unique_ptr<OtherScreen>& o) { return &o->window == &w; });
  };
  if (!w.ready()) return;
  auto other = std::make_unique<OtherScreen>(w, platform.timers(), programDir);
  TForm1& f = other->form;
  // Input on any screen is input to the saver.
  w.attach(f.windowSurface(), input);
  f.run.scale = w.scale();
  w.onResize = [&f, &w] { resized(f, w); };
  f.guarded([&] { f.startOnOtherScreen(main, number); });
  w.show();
  others.push_back(std::move(other));
}

}  // namespace

int runSaver(SaverPlatform& platform, const SaverRunOptions& options) {
  std::vector<SaverWindow*> windows;
  // Every screen the host offers: inside a window it was given that is one.
  const size_t screens = platform.screenCount();
  for (size_t i = 0; i < screens; ++i) windows.push_back(&platform.openWindow(i));
  // A main window that cannot be drawn in (said on stderr) ends the run: better than drawing
  // nothing, silently.
  if (!platform.windowsReady() || !windows.front()->ready()) return 1;
  SaverWindow& window = *windows.front();
  window.setBoxes(platform.boxes());
  window.keepScreenOnTerminate = !options.watchInput;
  if (!options.fontRules.empty())
    runGuarded([&] { FontEngine::setRulesFile(options.fontRules); },
               [&](const char* text) { window.errorBox(text); });

  TForm1 form(Host{window, platform.timers(), platform.music()}, options.programDir);
  form.glyphsForThisRun = glyphsForRun();
  FormMessages messages(form);
  window.attach(form.windowSurface(), messages);
  // The font height is set in logical pixels; each form draws its screen in device pixels.
  form.run.scale = window.scale();
  bool closed = false;
  // The exit box's hold: a deadline the loop waits for, not a sleep.
  std::unique_ptr<Timer> hold;
  const auto finish = [&] {
    if (hold) hold->setEnabled(false);
    window.destroyWindow();
    platform.quit();
  };
  window.onClose = [&](int holdMs) {
    if (closed || holdMs <= 0) {
      closed = true;
      return finish();
    }
    closed = true;
    // What the window shows stays as it is: nothing more is drawn, input is dropped.
    form.session.stop();
    messages.setMode(FormMessages::Mode::None);
    hold = std::make_unique<Timer>(platform.timers(), holdMs, finish);
    hold->setEnabled(true);
  };
  window.onGone = [&form] { form.Close(); };
  window.onResize = [&form, &window] { resized(form, window); };
  platform.setSink(&messages);
  // Nothing of the host reaches the form once the run is over.
  const struct Detach {
    SaverPlatform& platform;
    ~Detach() {
      platform.setSink(nullptr);
      platform.onEndRequest = nullptr;
      platform.onMusicEvent = nullptr;
      platform.onFirstPointer = nullptr;
      platform.onScreenAdded = nullptr;
    }
  } detach{platform};
  platform.onFirstPointer = [&form](Point at) { form.inputWatch.startCursor = at; };
  std::unique_ptr<SaverLead> lead;
  if (options.preview)
    form.follower = true;
  else if (options.tryLead)
    lead = std::make_unique<SaverLead>(form, platform.timers(), options.tryLead);

  bool ending = false;
  // Asked to end, the saver ends now: no box holds the close (its text goes to the log), and
  // a close already held ends at once (the file was rewritten before the hold began).
  const auto endNow = [&] {
    if (closed) return finish();
    if (ending) return;
    ending = true;
    for (SaverWindow* w : windows) w->setBoxes(nullptr);
    form.Close();
  };
  form.guarded([&] { form.FormCreate(true); });
  // Asked to end while a box of the start held it up: nothing more is shown.
  if (platform.endWaiting()) {
    endNow();
    return 0;
  }
  window.show();
  form.guarded([&] { form.FormShow(); });
  // Drawing only, input is someone else's; the music moves on all the same.
  messages.setMode(options.watchInput ? FormMessages::Mode::InputWatch : FormMessages::Mode::MusicOnly);
  OtherScreens others;
  if (form.settingsLoaded)
    for (size_t i = 1; i < windows.size(); ++i)
      startOtherScreen(platform, *windows[i], static_cast<uint32_t>(i), form, messages, options.programDir,
                       others);
  // A monitor plugged in while the saver runs gets the rain as the others do.
  auto nextNumber = static_cast<uint32_t>(windows.size());
  platform.onScreenAdded = [&](SaverWindow& w) {
    if (form.settingsLoaded && !ending)
      startOtherScreen(platform, w, nextNumber++, form, messages, options.programDir, others);
  };
  platform.started();

  platform.onEndRequest = endNow;
  platform.onMusicEvent = [&form] { form.guarded([&form] { form.checkMusicEnd(); }); };
  platform.run();
  // The loop ended without a close: the display went. The file is rewritten all the same; it
  // needs nothing of the display.
  if (!closed) endNow();
  return 0;
}

}  // namespace veltra
