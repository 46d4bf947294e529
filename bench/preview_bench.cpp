// The dialog's preview: milliseconds per redraw (every slider step during a drag redraws
// it), in both effects, at the default look and at the densest one.
#include <benchmark/benchmark.h>

#include "app/form.h"
#include "bench_window.h"
#include "dialog/builtin_pictures.h"
#include "host/font.h"
#include "host/virtual_clock.h"

namespace veltra {
namespace {

// Arguments: effect (0 code emulation, 1 slide show, 2 solid slide show), font height,
// density and length positions (0..4).
void BM_Preview(benchmark::State& st) {
  static bool rules = [] {
    FontEngine::setRulesFile(VELTRA_FONTS_CONF);
    return true;
  }();
  (void)rules;
  VirtualClock clock;
  BenchWindow window;  // only its width matters to the preview
  NullMediaPlayer player;
  TForm1 form(Host{window, clock, player}, "/nonexistent/");
  DialogModel& d = form.dialog;
  drawSamplePhoto(d.samplePhoto);
  d.settings().font = Font{"Fixedsys", static_cast<int>(st.range(1)), kBold, 0};
  if (st.range(0) > 0) d.veltraShowRadio.setChecked(true);
  if (st.range(0) == 2) d.solid.setChecked(true);
  d.dopIntensivityBar.setPosition(static_cast<int>(st.range(2)));
  d.dopXtensivityBar.setPosition(static_cast<int>(st.range(3)));
  for (auto _ : st) d.customization();
}
BENCHMARK(BM_Preview)
    ->ArgNames({"effect", "height", "density", "length"})
    ->Args({0, 13, 0, 0})
    ->Args({0, 5, 4, 4})
    ->Args({1, 13, 0, 0})
    ->Args({1, 5, 4, 4})
    ->Args({2, 5, 4, 4})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
