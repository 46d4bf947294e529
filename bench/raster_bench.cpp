// Raster figures: opaque glyph cells per millisecond at three cell sizes, and whole-frame
// fills and copies at 1920x1080 for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/bitmap.h"
#include "host/font.h"

namespace veltra {
namespace {

// The static local runs its initialiser once per process, so the rules file is set a single time
// however often the library calls a benchmark again to settle its iteration count.
void ensureFontRules() {
  static bool done = [] {
    FontEngine::setRulesFile(VELTRA_FONTS_CONF);
    return true;
  }();
  (void)done;
}

// Cell height h: about h/2 wide in the monospace face the default settings use.
void BM_OpaqueGlyphCell(benchmark::State& st) {
  ensureFontRules();
  const int h = static_cast<int>(st.range(0));
  Bitmap bmp(1920, 1080);
  Canvas& c = bmp.canvas();
  c.font = Font{"Fixedsys", h, kBold, rgb(0, 128, 0)};
  c.brushColor = 0;
  // Measured only after the font is set, since the grid below is built from this width.
  const int w = c.textWidth("A");
  // Integer division keeps whole cells only, so none crosses the right or bottom edge: height 16
  // gives 67 rows, using 1072 of 1080 lines.
  const int cols = 1920 / w, rows = 1080 / h;
  unsigned code = 0;
  int i = 0;
  for (auto _ : st) {
    // Cycles through all 256 byte values, so the cost is averaged over many glyphs.
    const char ch = static_cast<char>(code++ & 0xFF);
    c.textOut((i % cols) * w, ((i / cols) % rows) * h, {&ch, 1});
    ++i;
  }
  st.counters["cell_w"] = w;
  st.counters["cell_h"] = h;
  // The rate divides by seconds, so the count is scaled first: 2,000,000 cells in one second
  // report 2000.
  st.counters["cells_per_ms"] = benchmark::Counter(static_cast<double>(st.iterations()) / 1000.0,
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OpaqueGlyphCell)->Arg(16)->Arg(24)->Arg(48);

void BM_FillFrame1080p(benchmark::State& st) {
  Bitmap bmp(1920, 1080);
  bmp.canvas().brushColor = rgb(10, 20, 30);
  for (auto _ : st) {
    bmp.canvas().fillRect(0, 0, 1920, 1080);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillFrame1080p)->Unit(benchmark::kMicrosecond);

void BM_DrawFrame1080p(benchmark::State& st) {
  Bitmap src(1920, 1080), dst(1920, 1080);
  for (auto _ : st) {
    dst.canvas().draw(0, 0, src);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawFrame1080p)->Unit(benchmark::kMicrosecond);

void BM_Memcpy1080p(benchmark::State& st) {
  std::vector<uint32_t> a(1920 * 1080), b(1920 * 1080);
  for (auto _ : st) {
    // Four bytes a pixel, 8,294,400 in all.
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy1080p)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltra
