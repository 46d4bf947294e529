// The katakana glyph set against the classic one at 1920x1080: the code rain's frame cost, in
// rounds that take turns (classic, katakana, katakana, classic, ...) so the machine's load
// weighs on both alike; prints each set's median CPU time a frame and their ratio. Asserts
// nothing. Start-up: scripts/measure-startup.sh with a glyph set compares whole processes.
// Run: build/bench/veltra-bench --benchmark_filter=GlyphSet
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/form.h"
#include "bench_window.h"
#include "host/font.h"
#include "host/virtual_clock.h"
#include "rain/code_rain.h"
#include "settings/settings_file.h"

namespace veltra {
namespace {

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A saver started as the program starts one (a settings file, the second file choosing the
// set), its rain set up and run until the columns fill the screen. Both sets start from the
// same random seed and get as many columns (printed); the columns' slots are as wide as each
// set's widest glyph.
struct StartedSaver {
  StartedSaver(const std::string& settings, const std::string& ini, int warmUpFrames) {
    static const bool rules = (FontEngine::setRulesFile(VELTRA_FONTS_CONF), true);
    (void)rules;
    dir = std::filesystem::temp_directory_path() / ("veltra-glyph-bench-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "VeltraTarnith.dat", std::ios::binary) << settings;
    std::ofstream(dir / "VeltraTarnith.ini", std::ios::binary) << ini;
    form = std::make_unique<TForm1>(Host{window, clock, player}, dir.string() + "/");
    form->windowSurface().setSize(1920, 1080);
    form->FormCreate(true);
    form->dopTimerTimer();  // the code rain's set-up
    for (int i = 0; i < warmUpFrames; ++i) frame();
  }
  ~StartedSaver() {
    form.reset();
    std::filesystem::remove_all(dir);
  }
  void frame() { form->session.effect<CodeRain>()->ScreenTimerTimer(); }

  static inline int counter = 0;
  std::filesystem::path dir;
  VirtualClock clock;
  BenchWindow window;
  NullMediaPlayer player;
  std::unique_ptr<TForm1> form;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void compareFrames(benchmark::State& state, const char* look, const std::string& settings, int warmUp) {
  constexpr int kRounds = 9, kFrames = 400;
  StartedSaver classic(settings, "glyphs=classic\n", warmUp), katakana(settings, "glyphs=katakana\n", warmUp);
  const RunSettings& run = katakana.form->run;
  const bool drawsKatakana = run.glyphs.name == "katakana" &&
                             !FontEngine::instance().glyphs(run.settings.font, run.glyphs).classicInstead;
  std::vector<double> classicMs, katakanaMs;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      // Which set goes first changes each round.
      StartedSaver* order[] = {&classic, &katakana};
      if (round % 2) std::swap(order[0], order[1]);
      for (StartedSaver* s : order) {
        const double start = threadCpuMs();
        for (int i = 0; i < kFrames; ++i) s->frame();
        (s == &classic ? classicMs : katakanaMs).push_back((threadCpuMs() - start) / kFrames);
      }
    }
  }
  const double c = median(classicMs), k = median(katakanaMs);
  const auto columns = [](StartedSaver& s) {
    return int{s.form->session.effect<CodeRain>()->field().columnCount};
  };
  std::printf(
      "glyph sets at 1920x1080, %s, %d rounds of %d frames, median CPU a frame: classic %.4f ms (%d "
      "columns), "
      "katakana %.4f ms (%d columns)%s, katakana / classic %.3f\n",
      look, kRounds, kFrames, c, columns(classic), k, columns(katakana),
      drawsKatakana ? "" : " (NO katakana face: classic drawn)", k / c);
  state.counters["classic_ms"] = c;
  state.counters["katakana_ms"] = k;
  state.counters["ratio"] = k / c;
}

void BM_GlyphSetKatakanaVsClassicFrame1080(benchmark::State& state) {
  compareFrames(state, "default settings", defaultSettingsText(), 300);
}
// The densest rain: the smallest font, intensity and length at 5.
void BM_GlyphSetKatakanaVsClassicFrame1080Densest(benchmark::State& state) {
  std::string dense = defaultSettingsText();
  dense.replace(dense.find("13 1\r\n"), 4, "5 1");
  dense.replace(dense.find("1 1 1\r\n"), 5, "5 5 1");
  compareFrames(state, "densest (font 5, levels 5 5 1)", dense, 1500);
}
BENCHMARK(BM_GlyphSetKatakanaVsClassicFrame1080)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlyphSetKatakanaVsClassicFrame1080Densest)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
