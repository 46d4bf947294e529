// The input watch's cost for the messages that do not end the saver (every timer tick and
// every small pointer move passes it), music off.
#include <benchmark/benchmark.h>

#include "app/form.h"
#include "bench_window.h"
#include "host/virtual_clock.h"

namespace veltra {
namespace {

void BM_InputWatchPassingMessage(benchmark::State& st) {
  VirtualClock clock;
  BenchWindow window;
  window.cursor = {960, 540};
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
