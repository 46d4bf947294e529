#include "app/wayland/wayland_saver.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/instance_lock.h"
#include "app/saver_run.h"
#include "app/saver_wakeups.h"
#include "host/modal_boxes.h"
#include "host/wayland/wayland_display.h"
#include "host/wayland/wayland_saver_loop.h"
#include "host/wayland/wayland_saver_window.h"

namespace veltra {

namespace {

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
// answer as for any modal box, or for a termination signal, which takes the box away; a box
// that could not be shown, or was not answered, leaves its text in the log.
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
  // How often the wait for the answer looks whether the child has ended.
  static constexpr int kAnswerPollMs = 20;

  template <class Show>
  void show(const std::string& text, Show&& box) {
    const pid_t child = readableWithin(endFd(), 0) ? -1 : forkBox(box);
    if (child < 0 || !answered(child)) std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.c_str());
  }

  template <class Show>
  static pid_t forkBox(Show& box) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      box();
      std::fflush(nullptr);
      _exit(0);
    }
    return child;
  }

  // Waits for the box's process; a termination signal ends it (the signal stays for the loop).
  bool answered(pid_t child) {
    int status = 0;
    for (;;) {
      const pid_t done = waitpid(child, &status, WNOHANG);
      if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (done < 0 && errno != EINTR) return false;
      if (readableWithin(endFd(), kAnswerPollMs)) {
        kill(child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return false;
      }
    }
  }

  ModalBoxes& boxes_;
};

// A Wayland compositor with the layer shell as a saver host: a surface per output.
class WaylandSaverPlatform : public PosixSaverPlatform {
 public:
  WaylandSaverPlatform(WaylandDisplay& display, std::vector<WaylandOutput*> outputs, uint32_t layer,
                       bool watchInput, bool everyOutput, ModalBoxes& boxes)
      : display_(display),
        outputs_(std::move(outputs)),
        layer_(layer),
        watchInput_(watchInput),
        boxes_(boxes) {
    endedBySignals(boxes_);
    display_.hidePointer = watchInput;
    // Covering every output (none was named), the saver covers those that come too.
    for (const auto& o : display_.outputs()) o->seen = true;
    loop_.afterEvents = [this, everyOutput] { followOutputs(everyOutput); };
    // The compositor tells the pointer's position only once it meets a surface of ours.
    display_.onFirstPointer = [this](Point at) {
      if (onFirstPointer) onFirstPointer(at);
    };
  }
  ~WaylandSaverPlatform() override { display_.onFirstPointer = nullptr; }

  size_t screenCount() const override { return outputs_.size(); }

  SaverWindow& openWindow(size_t index) override {
    // Only surfaces that watch input take the keyboard (all of them, so that input on any
    // output is seen); a copy that only draws leaves it to the locker or the desktop.
    const bool keyboard = watchInput_;
    WaylandSaverWindow& w = *windows_.emplace_back(
        std::make_unique<WaylandSaverWindow>(display_, *outputs_[index], layer_, keyboard));
    loop_.addWindow(w);
    return w;
  }

  // The compositor sizes every new surface after a few round trips; false when it is gone.
  bool windowsReady() override {
    const auto allSized = [this] {
      for (const auto& w : windows_)
        if (!w->ready()) return false;
      return true;
    };
    for (int i = 0; i < kMaxConfigureTrips && !allSized(); ++i)
      if (!display_.roundtrip()) return false;
    if (!windows_.front()->ready())
      std::fprintf(stderr, "%s: the compositor gave the saver no surface\n", kApplicationTitle);
    return true;
  }

  // A box cannot be seen under a locker or below an overlay: drawing only, its text goes to
  // the log.
  ModalBoxes* boxes() override { return watchInput_ ? &boxes_ : nullptr; }

 private:
  DescriptorLoop& loop() override { return loop_; }

  // An output plugged in gets a surface; once the compositor has sized it, the run starts
  // the rain on it. (One unplugged: the compositor closes its surface, see onGone.)
  void followOutputs(bool everyOutput) {
    for (const auto& o : display_.outputs()) {
      if (o->seen || !o->described) continue;
      o->seen = true;
      if (!everyOutput) continue;
      outputs_.push_back(o.get());
      coming_.push_back(static_cast<WaylandSaverWindow*>(&openWindow(outputs_.size() - 1)));
    }
    for (size_t i = coming_.size(); i-- > 0;) {
      WaylandSaverWindow& w = *coming_[i];
      if (!w.ready()) continue;
      coming_.erase(coming_.begin() + static_cast<std::ptrdiff_t>(i));
      if (onScreenAdded) onScreenAdded(w);
    }
  }

  WaylandDisplay& display_;
  std::vector<WaylandOutput*> outputs_;
  uint32_t layer_;
  bool watchInput_;
  ChildBoxes boxes_;
  WaylandSaverLoop loop_{display_, timers_};
  std::vector<std::unique_ptr<WaylandSaverWindow>> windows_;
  std::vector<WaylandSaverWindow*> coming_;  // opened, not sized yet
};

}  // namespace

std::optional<int> runWaylandSaver(const WaylandSaverMode& mode, const std::string& programDir,
                                   const std::string& fontRules, ModalBoxes& boxes) {
  // Read before the connection is made: taking the descriptor over unsets it.
  const char* socket = std::getenv("WAYLAND_SOCKET");
  const bool handedOver = socket && *socket;
  std::unique_ptr<WaylandDisplay> display = WaylandDisplay::open();
  // A locker's connection that is dead, refused or of no use is the end: the locker has
  // taken every other display away, and it starts the copy again if it wants one.
  if (!display && handedOver) {
    std::fprintf(stderr,
                 "%s: the Wayland connection handed over (WAYLAND_SOCKET) is closed or has no layer shell\n",
                 kApplicationTitle);
    return 1;
  }
  if (!display) return std::nullopt;
  WaylandSaverPlatform platform(*display, chosenOutputs(*display, mode.outputName),
                                static_cast<uint32_t>(mode.layer), !mode.drawOnly, mode.outputName.empty(),
                                boxes);
  SaverRunOptions options;
  options.programDir = programDir;
  options.fontRules = fontRules;
  // Drawing only (a locker's copy per output, a background): the first copy plays the music
  // and keeps the settings file.
  options.watchInput = !mode.drawOnly;
  if (mode.drawOnly && !mode.desktop) options.tryLead = leadLockTaker();
  // The desktop's background runs all session beside the saver: it only draws, like a preview
  // (no music, the settings file only read).
  options.preview = mode.desktop;
  return runSaver(platform, options);
}

}  // namespace veltra
