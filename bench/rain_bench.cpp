// Code-rain frame cost: ScreenTimerTimer drawing one frame straight into the window surface,
// without presenting it to a display. Prints; asserts nothing.
// Run: build/bench/veltra-bench --benchmark_filter=Rain
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "app/form.h"
#include "bench_window.h"
#include "host/font.h"
#include "host/qt/qt_timer_driver.h"
#include "host/virtual_clock.h"
#include "rain/code_rain.h"

namespace veltra {
namespace {

struct RainLook {
  const char* font = "Fixedsys";
  int size = 13;
  int style = 1;
  int density = 1, length = 1, speed = 1;
};

// A saver in code emulation, set up and run past its start so columns fill the screen.
struct RainBench {
  VirtualClock clock;
  BenchWindow window;
  NullMediaPlayer player;
  std::unique_ptr<TForm1> form;

  RainBench(Size screen, const RainLook& st, int warmUpFrames) {
    static const bool rules = (FontEngine::setRulesFile(VELTRA_FONTS_CONF), true);
    (void)rules;
    window.screen = screen;
    form = std::make_unique<TForm1>(Host{window, clock, player}, "/nonexistent/");
    Settings& s = form->run.settings;
    s.intensity = static_cast<uint8_t>(st.density);
    s.lengthFactor = static_cast<uint8_t>(st.length);
    s.speed = static_cast<uint8_t>(st.speed);
    s.autoFontSize = st.size == 0;
    s.headColor = rgb(255, 255, 255);
    s.fontColor = rgb(0, 128, 0);
    s.backColor = form->run.windowColor = rgb(0, 0, 0);
    form->windowSurface().setSize(screen.width, screen.height);
    s.font = Font{st.font, st.size == 0 ? -11 : st.size, static_cast<uint8_t>(st.style), 0};
    Canvas& c = form->canvas();
    c.font = s.font;
    uint8_t& widest = form->run.widestGlyph;
    for (int code = 1; code <= 255; ++code) {
      const char a = static_cast<char>(code), b = static_cast<char>(widest);
      if (c.textWidth({&a, 1}) > c.textWidth({&b, 1})) widest = static_cast<uint8_t>(code);
    }
    form->session.startChosenEffect();
    form->dopTimerTimer();  // the code-rain set-up
    for (int i = 0; i < warmUpFrames; ++i) rain().ScreenTimerTimer();
  }
  CodeRain& rain() { return *form->session.effect<CodeRain>(); }
};

int64_t threadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

void runFrames(benchmark::State& state, Size screen, const RainLook& st, RainRaster::Path path, int warmUp) {
  RainBench rain(screen, st, warmUp);
  rain.rain().raster.setPath(path);
  rain.rain().ScreenTimerTimer();  // a plain frame, or the fast path's first whole frame
  int64_t issued = 0, painted = 0, frames = 0;
  int64_t spentNs = 0;  // the thread's CPU time: the machine is shared
  for (auto _ : state) {
    const int64_t start = threadCpuNs();
    rain.rain().ScreenTimerTimer();
    spentNs += threadCpuNs() - start;
    issued += rain.rain().raster.lastCellsIssued();
    painted += rain.rain().raster.lastCellsPainted();
    ++frames;
  }
  state.counters["cells_issued"] = static_cast<double>(issued) / frames;
  state.counters["cells_painted"] = static_cast<double>(painted) / frames;
  state.counters["columns"] = rain.form->session.effect<CodeRain>()->field().columnCount;
  // The frame's time over the cells it issued: what one cell costs from the field to the surface.
  state.counters["ns_per_cell"] =
      static_cast<double>(spentNs) / static_cast<double>(std::max<int64_t>(issued, 1));
}

constexpr Size k1080{1920, 1080};
constexpr Size k2160{3840, 2160};
const RainLook kDefaults{};
const RainLook kWorst{"Fixedsys", 5, 1, 5, 5, 1};
const RainLook kWorstFast{"Fixedsys", 5, 1, 5, 5, 5};
const RainLook kProportional{"MS Sans Serif", 13, 0, 1, 1, 1};

void BM_RainFrame1080Default(benchmark::State& s) {
  runFrames(s, k1080, kDefaults, RainRaster::Path::Fast, 300);
}
void BM_RainFrame1080DefaultPlain(benchmark::State& s) {
  runFrames(s, k1080, kDefaults, RainRaster::Path::Plain, 300);
}
void BM_RainFrame2160Default(benchmark::State& s) {
  runFrames(s, k2160, kDefaults, RainRaster::Path::Fast, 500);
}
void BM_RainFrame2160DefaultPlain(benchmark::State& s) {
  runFrames(s, k2160, kDefaults, RainRaster::Path::Plain, 500);
}
void BM_RainFrame1080Worst(benchmark::State& s) { runFrames(s, k1080, kWorst, RainRaster::Path::Fast, 1500); }
void BM_RainFrame1080WorstPlain(benchmark::State& s) {
  runFrames(s, k1080, kWorst, RainRaster::Path::Plain, 1500);
}
void BM_RainFrame1080WorstSpeed5(benchmark::State& s) {
  runFrames(s, k1080, kWorstFast, RainRaster::Path::Fast, 400);
}
// The densest rain at 4K (font height 5, levels 5 5 5), well past its start: almost every cell
// changes every frame.
void BM_RainFrame2160Densest(benchmark::State& s) {
  runFrames(s, k2160, kWorstFast, RainRaster::Path::Fast, 500);
}
void BM_RainFrame1080Proportional(benchmark::State& s) {
  runFrames(s, k1080, kProportional, RainRaster::Path::Fast, 300);
}
void BM_RainFrame1080ProportionalPlain(benchmark::State& s) {
  runFrames(s, k1080, kProportional, RainRaster::Path::Plain, 300);
}

BENCHMARK(BM_RainFrame1080Default)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RainFrame1080DefaultPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RainFrame2160Default)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RainFrame2160DefaultPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RainFrame1080Worst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RainFrame1080WorstPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RainFrame1080WorstSpeed5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RainFrame2160Densest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RainFrame1080Proportional)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RainFrame1080ProportionalPlain)->Unit(benchmark::kMillisecond);

// What the Qt window's paint does with a whole frame: one image drawn into the backing store.
void BM_RainPresentCopy(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Bitmap frame(w, h);
  QImage source(reinterpret_cast<const uchar*>(frame.nativeData()), w, h, w * 4, QImage::Format_RGB32);
  QImage store(w, h, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&store);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, source);
  }
}
BENCHMARK(BM_RainPresentCopy)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// The real timers' pacing: a 50 ms timer whose handler works for `range` ms should still tick
// 20 times a second. Prints the rate. The application is main()'s (bench_main.cpp).
void BM_RainTimerPacing(benchmark::State& state) {
  const int workMs = static_cast<int>(state.range(0));
  double rate = 0;
  for (auto _ : state) {
    QtTimerDriver driver;
    QElapsedTimer clock;
    int ticks = 0;
    int64_t first = 0, last = 0;
    Timer timer(driver, 50, [&] {
      last = clock.elapsed();
      if (ticks++ == 0) first = last;
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(workMs);
      while (std::chrono::steady_clock::now() < until) {
      }
    });
    clock.start();
    timer.setEnabled(true);
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    timer.setEnabled(false);
    // Ticks per second between the first and the last tick.
    rate = last > first ? (ticks - 1) * 1000.0 / static_cast<double>(last - first) : 0;
  }
  state.counters["ticks_per_s"] = rate;
}
BENCHMARK(BM_RainTimerPacing)->Arg(0)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace veltra
