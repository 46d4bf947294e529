// The input watch's cost for the messages that do not end the saver (every timer tick and
// every small pointer move passes it), music off.
#include <benchmark/benchmark.h>

#include "app/form.h"
#include "host/virtual_clock.h"

namespace veltra {
namespace {

class SilentWindow : public WindowServices {
 public:
  Size screenSize() override { return {1920, 1080}; }
  Point cursorPos() override { return {960, 540}; }
  void hideCursor() override {}
  void makeSaverWindow(Color) override {}
  void invalidate() override {}
  void present(const Bitmap&) override {}
  void informationBox(const std::string&) override {}
  void errorBox(const std::string&) override {}
  void closeWindow(int) override {}
  void terminate() override {}
};

void BM_InputWatchPassingMessage(benchmark::State& st) {
  VirtualClock clock;
  SilentWindow window;
  NullMediaPlayer player;
  TForm1 form(Host{window, clock, player}, "/nonexistent/");
  form.inputWatch.startCursor = {960, 540};
  // The last one is a repaint.
  const Message messages[] = {
      {msg::kTimer, 0}, {msg::kMouseMove, msg::pointParam(963, 537)}, {msg::kLButtonUp, 0}, {0x000F, 0}};
  size_t i = 0;
  for (auto _ : st) {
    form.deactivateScrSaver(messages[i++ & 3]);
    benchmark::DoNotOptimize(form.session.closing());
  }
}
BENCHMARK(BM_InputWatchPassingMessage);

}  // namespace
}  // namespace veltra
