#include "app/wayland/wayland_saver.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
#include "host/modal_boxes.h"
#include "host/wayland/wayland_display.h"
#include "host/wayland/wayland_saver_loop.h"
#include "host/wayland/wayland_saver_window.h"

namespace veltra {

namespace {

using WaylandOtherScreen = OtherScreen<WaylandSaverWindow>;

// Round trips allowed for the compositor to size every new surface.
constexpr int kMaxConfigureTrips = 4;

// The outputs to cover: the one named, else every one. A name no output has (a compositor
// that names none) leaves the first.
std::vector<WaylandOutput*> chosenOutputs(const WaylandDisplay& display, const std::string& name) {
  std::vector<WaylandOutput*> all;
  for (const auto& o : display.outputs()) all.push_back(o.get());
  if (name.empty()) return all;
  for (WaylandOutput* o : all)
    if (o->name == name) return {o};
  std::fprintf(stderr, "%s: no output named %s\n", kApplicationTitle, name.c_str());
  return {all.front()};
}

// A box shown by a child process: on a compositor the toolkit may have no way to show it (no
// Wayland platform for it, no X display) and ends its process then. The saver waits for the
// answer as for any modal box; a box that could not be shown leaves its text in the log.
class ChildBoxes : public ModalBoxes {
 public:
  explicit ChildBoxes(ModalBoxes& boxes) : boxes_(boxes) {}
  void information(const std::string& text) override {
    show(text, [&] { boxes_.information(text); });
  }
  void error(const std::string& text) override {
    show(text, [&] { boxes_.error(text); });
  }

 private:
  template <class Show>
  void show(const std::string& text, Show&& box) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      box();
      std::fflush(nullptr);
      _exit(0);
    }
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.c_str());
  }
  ModalBoxes& boxes_;
};

}  // namespace

std::optional<int> runWaylandSaver(const WaylandSaverMode& mode, const std::string& programDir,
                                   const std::string& fontRules, ModalBoxes& boxes) {
  std::unique_ptr<WaylandDisplay> display = WaylandDisplay::open();
  if (!display) return std::nullopt;
  const bool watchInput = !mode.drawOnly;
  display->hidePointer = watchInput;
  const std::vector<WaylandOutput*> outputs = chosenOutputs(*display, mode.outputName);
  const auto layer = static_cast<uint32_t>(mode.layer);

  SaverWakeUps wakeUps;
  DeadlineTimers timers;
  WaylandSaverLoop loop(*display, timers);

  WaylandSaverWindow window(*display, *outputs.front(), layer, watchInput);
  // Drawing only, nobody could answer a box: its text goes to the log.
  ChildBoxes childBoxes(boxes);
  if (watchInput) window.setBoxes(&childBoxes);
  std::vector<std::unique_ptr<WaylandOtherScreen>> others;
  if (watchInput)
    for (size_t i = 1; i < outputs.size(); ++i)
      others.push_back(
          std::make_unique<WaylandOtherScreen>(timers, programDir, *display, *outputs[i], layer, true));
  const auto allConfigured = [&] {
    bool all = window.configured();
    for (const auto& o : others) all = all && o->window.configured();
    return all;
  };
  for (int i = 0; i < kMaxConfigureTrips && !allConfigured(); ++i)
    if (!display->roundtrip()) return 1;
  if (!window.configured()) {
    std::fprintf(stderr, "%s: the compositor gave the saver no surface\n", kApplicationTitle);
    return 1;
  }

  runGuarded([&] { FontEngine::setRulesFile(fontRules); }, [&](const char* text) { window.errorBox(text); });
  TForm1 form(Host{window, timers, wakeUps.music}, programDir);
  FormMessages messages(form);
  window.attach(form.windowSurface());
  const auto close = [&loop] { loop.quit(); };
  window.onClose = close;
  // The compositor is done with a surface (its output went, the locker ended): end as a close does.
  window.onClosed = [&form] { form.Close(); };
  window.onResize = [&form](int, int) { form.guarded([&] { form.screenResized(); }); };
  loop.addWindow(window);
  loop.setSink(&messages);
  // A locker runs a copy per output: the first plays the music and keeps the settings file.
  std::unique_ptr<SaverLead> lead;
  if (!watchInput) lead = std::make_unique<SaverLead>(form, timers);

  // The compositor tells the pointer's position only once it meets a surface of ours.
  display->onFirstPointer = [&form](Point at) { form.inputWatch.startCursor = at; };
  form.guarded([&] { form.FormCreate(true); });
  form.guarded([&] { form.FormShow(); });
  messages.setMode(watchInput ? FormMessages::Mode::InputWatch : FormMessages::Mode::MusicOnly);

  for (size_t i = 0; i < others.size(); ++i) {
    WaylandOtherScreen& other = *others[i];
    other.window.attach(other.form.windowSurface());
    other.window.onClose = close;
    other.window.onClosed = [&form] { form.Close(); };
    if (!form.settingsLoaded || !other.window.configured()) continue;
    TForm1& f = other.form;
    other.window.onResize = [&f](int, int) { f.guarded([&] { f.screenResized(); }); };
    f.guarded([&] { f.startOnOtherScreen(form, static_cast<uint32_t>(i + 1)); });
    loop.addWindow(other.window);
  }

  wakeUps.serve(loop, form);
  loop.run();
  return 0;
}

}  // namespace veltra
