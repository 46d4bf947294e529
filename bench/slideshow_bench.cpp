// Slide-show costs: decoding and placing big pictures, one reveal frame and one mosaic step
// at 1920 x 1080, and the slide show's peak memory. The frame period is 50 ms; a frame should
// leave at least 80% of it idle.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/form.h"
#include "bench_window.h"
#include "host/font.h"
#include "host/virtual_clock.h"
#include "rain/field_math.h"
#include "slideshow/picture_decode.h"
#include "slideshow/slide_common.h"
#include "slideshow/slide_show.h"

namespace veltra {
namespace {

constexpr Size kScreen{1920, 1080};

void useFontRules() {
  static const bool loaded = [] {
    FontEngine::setRulesFile(VELTRA_FONTS_CONF);
    return true;
  }();
  (void)loaded;
}

// A photo-like picture: smooth gradients with fine texture, so JPEG has real work to do.
uint8_t channelAt(int x, int y, int c) {
  const uint32_t noise = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u);
  return static_cast<uint8_t>((x * (c + 1) / 24 + y * (3 - c) / 16 + (noise >> 27)) & 0xFF);
}

const std::vector<uint8_t>& jpeg6000x4000() {
  static const std::vector<uint8_t> file = [] {
    const int w = 6000, h = 4000;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) rgb[(static_cast<size_t>(y) * w + x) * 3 + c] = channelAt(x, y, c);
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0);
    std::vector<uint8_t> bytes(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return bytes;
  }();
  return file;
}

const std::vector<uint8_t>& bmp4000x3000() {
  static const std::vector<uint8_t> file = [] {
    const int w = 4000, h = 3000, stride = w * 3;
    std::vector<uint8_t> bytes(54 + static_cast<size_t>(stride) * h);
    auto put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    bytes[26] = 1, bytes[28] = 24;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          bytes[54 + static_cast<size_t>(y) * stride + x * 3 + c] = channelAt(x, y, c);
    return bytes;
  }();
  return file;
}

// What the show did before it decoded only the part it keeps: the whole picture through
// TurboJPEG, then the part cut out.
void decodeWholeAndPlace(const std::vector<uint8_t>& file, ImageControl& image) {
  tjhandle tj = tjInitDecompress();
  int w = 0, h = 0, sub = 0, cs = 0;
  tjDecompressHeader3(tj, file.data(), file.size(), &w, &h, &sub, &cs);
  PictureBuffer whole;
  whole.resize(w, h);
  tjDecompress2(tj, file.data(), file.size(), reinterpret_cast<unsigned char*>(whole.row(0)), w, w * 4, h,
                TJPF_BGRA, TJFLAG_LIMITSCANS);
  tjDestroy(tj);
  placePicture(image, whole, kScreen);
}

// CPU time of this thread in ms: on a machine shared with other work, wall time would count
// the waits for a core as well.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Decode + place of the part a 1920 x 1080 screen keeps, against the whole-picture decode,
// in alternate rounds of the same run, in CPU time. Target: under 50 ms.
void BM_DecodeAndPlaceJpeg6000x4000(benchmark::State& state) {
  const auto& file = jpeg6000x4000();
  ImageControl image, reference;
  double partMs = 0, wholeMs = 0;
  for (auto _ : state) {
    double t0 = threadCpuMs();
    PictureBuffer decoded;
    decodeJpeg(file, decoded, kMaxPicturePixels, kScreen);
    placePicture(image, decoded, kScreen);
    benchmark::DoNotOptimize(image.picture.row(0));
    partMs += threadCpuMs() - t0;
    t0 = threadCpuMs();
    decodeWholeAndPlace(file, reference);
    benchmark::DoNotOptimize(reference.picture.row(0));
    wholeMs += threadCpuMs() - t0;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["part_cpu_ms"] = partMs / n;
  state.counters["whole_cpu_ms"] = wholeMs / n;
  state.counters["part/whole"] = partMs / wholeMs;
  state.counters["file_MB"] = file.size() / 1e6;
}
BENCHMARK(BM_DecodeAndPlaceJpeg6000x4000)->Unit(benchmark::kMillisecond)->MinTime(2);

// The whole picture fitted to the screen (decoded at 3/8, 2250 x 1500, then averaged to
// 1620 x 1080) against the part kept at its own size, in alternate rounds, in CPU time.
void BM_DecodeFitJpeg6000x4000(benchmark::State& state) {
  const auto& file = jpeg6000x4000();
  ImageControl fitted, part;
  double fitMs = 0, partMs = 0;
  for (auto _ : state) {
    double t0 = threadCpuMs();
    PictureBuffer decoded;
    decodeJpegToFit(file, decoded, kScreen);
    placePicture(fitted, decoded, kScreen);
    benchmark::DoNotOptimize(fitted.picture.row(0));
    fitMs += threadCpuMs() - t0;
    t0 = threadCpuMs();
    PictureBuffer kept;
    decodeJpeg(file, kept, kMaxPicturePixels, kScreen);
    placePicture(part, kept, kScreen);
    benchmark::DoNotOptimize(part.picture.row(0));
    partMs += threadCpuMs() - t0;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["fit_cpu_ms"] = fitMs / n;
  state.counters["part_cpu_ms"] = partMs / n;
  state.counters["fit/part"] = fitMs / partMs;
}
BENCHMARK(BM_DecodeFitJpeg6000x4000)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_DecodeAndPlaceBmp4000x3000(benchmark::State& state) {
  const auto& file = bmp4000x3000();
  ImageControl image;
  for (auto _ : state) {
    PictureBuffer decoded;
    decodeBmp(file, decoded);
    placePicture(image, decoded, kScreen);
    benchmark::DoNotOptimize(image.picture.row(0));
  }
}
BENCHMARK(BM_DecodeAndPlaceBmp4000x3000)->Unit(benchmark::kMillisecond)->MinTime(2);

// The slide show on its stage over a screen-sized picture, laid out by the real set-up.
struct ShowBench {
  VirtualClock clock;
  BenchWindow window;
  RunSettings run;
  Bitmap surface;
  Random random;
  SlideShow show{{run, surface, random, window}};

  ShowBench(bool solid, int density, int length, int speed = 1, Size screen = kScreen) {
    useFontRules();
    window.screen = screen;
    Settings& s = run.settings;
    surface.setSize(screen.width, screen.height);
    s.font = Font{"Fixedsys", 13, kBold, 0};
    run.windowColor = 0;
    s.fontColor = rgb(0, 128, 0);
    s.headColor = rgb(255, 255, 255);
    s.solidMode = solid;
    s.intensity = static_cast<uint8_t>(density);
    s.lengthFactor = static_cast<uint8_t>(length);
    s.speed = static_cast<uint8_t>(speed);
    s.slideShowMode = true;
    PictureBuffer picture;
    picture.resize(screen.width, screen.height);
    for (int y = 0; y < screen.height; ++y)
      for (int x = 0; x < screen.width; ++x)
        picture.row(y)[x] =
            pixelOf(0xFF000000u | channelAt(x, y, 0) << 16 | channelAt(x, y, 1) << 8 | channelAt(x, y, 2));
    placePicture(show.cursor().image1, picture, screen);
    show.backBuffer = std::make_unique<Bitmap>(screen.width, screen.height);
    show.revealPhase = true;
    show.setup();
    // Columns spread over the whole height, as they are once the show is under way (whole
    // rows: a column moves by rows, so its cells stay on the grid of slots and rows).
    GlyphField& field = show.field();
    for (int i = 1; i <= field.columnCount; ++i)
      field.headY[i] += field.fontHeight * random.next(screen.height / field.fontHeight + 16);
  }
  // 1 tint, 2 fade (every column revealed), 3 true colour, 4 half of the columns painting.
  void setStage(int stage) {
    const int columns = show.field().columnCount;
    show.revealPhase = stage == 1;
    show.trueColorPhase = stage >= 3;
    show.hidePhase = stage == 4;
    show.restartCount = columns * stageWeight(run.settings.intensity) / 2;
    for (int i = 1; i <= columns; ++i) {
      show.revealDone[i] = stage >= 2;
      show.hideDone[i] = stage == 4 && i % 2 == 0;
    }
  }
};

// The share of one core a step takes when it runs every `periodMs`, in per cent.
benchmark::Counter shareOfCore(int periodMs) {
  return benchmark::Counter(periodMs / 1000.0 / 100.0,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RevealFrame1920x1080(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  const bool solid = state.range(1) != 0;
  const int density = static_cast<int>(state.range(2)), length = static_cast<int>(state.range(3));
  ShowBench bench(solid, density, length);
  bench.setStage(stage);
  for (auto _ : state) {
    bench.show.ShowTimerTimer();
    bench.setStage(stage);  // the stage stays put however many columns restart
  }
  state.counters["columns"] = bench.show.field().columnCount;
  // Share of the 50 ms frame period the work takes, in per cent.
  state.counters["busy_of_50ms_%"] = shareOfCore(SlideShow::kRevealFrameMs);
}
BENCHMARK(BM_RevealFrame1920x1080)
    ->ArgNames({"stage", "solid", "density", "length"})
    ->Args({1, 1, 1, 1})
    ->Args({2, 1, 1, 1})
    ->Args({1, 1, 5, 5})
    ->Args({2, 1, 5, 5})
    ->Args({3, 1, 5, 5})
    ->Args({4, 1, 5, 5})
    ->Args({2, 0, 5, 5})
    ->Unit(benchmark::kMillisecond);

// --- Every step of a slide on its own, at the settings of the measured run (levels 5 3 5:
// density 5, length 3, speed 5; normal variant) over a screen-sized picture, at 1920 x 1080
// and 3840 x 2160. Each says the share of one core it takes at its own frame period.

Size screenOf(int64_t height) { return height == 2160 ? Size{3840, 2160} : kScreen; }

void BM_ShowReveal(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  ShowBench bench(false, 5, 3, 5, screenOf(state.range(1)));
  bench.setStage(stage);
  int64_t painted = 0;
  for (auto _ : state) {
    bench.show.ShowTimerTimer();
    painted += bench.show.raster.lastCellsPainted();
    bench.setStage(stage);
  }
  state.counters["cells_painted"] =
      benchmark::Counter(static_cast<double>(painted), benchmark::Counter::kAvgIterations);
  state.counters["core_%"] = shareOfCore(SlideShow::kRevealFrameMs);
}
BENCHMARK(BM_ShowReveal)
    ->ArgNames({"stage", "height"})
    ->ArgsProduct({{1, 2, 3, 4}, {1080, 2160}})
    ->Unit(benchmark::kMillisecond);

// One mosaic tick of block size m; the ticks run m = glyph width - 1 down to 3.
void BM_ShowMosaic(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  ShowBench bench(false, 5, 3, 5, screenOf(state.range(1)));
  for (auto _ : state) {
    bench.show.mosaicSize = static_cast<uint8_t>(m + 1);  // the tick draws blocks of size m
    bench.show.field().glyphWidth = 100;                  // not the first mosaic tick
    bench.show.digitTimerTimer();
  }
  state.counters["core_%"] = shareOfCore(SlideShow::kMosaicFrameMs);
}
BENCHMARK(BM_ShowMosaic)
    ->ArgNames({"m", "height"})
    ->ArgsProduct({{3, 6}, {1080, 2160}})
    ->Unit(benchmark::kMillisecond);

// The last step of the mosaic, the picture itself after the wait; then the hold's one step,
// which draws nothing.
void BM_ShowPictureAndHold(benchmark::State& state) {
  ShowBench bench(false, 5, 3, 5, screenOf(state.range(0)));
  SlideShow& show = bench.show;
  bench.run.settings.picturesBox.assign(
      {"a.jpg", "b.jpg", std::string(kPicturesMarker)});  // not the list's last
  double pictureMs = 0, holdMs = 0;
  for (auto _ : state) {
    show.cursor().pictureIndex = 0;
    show.mosaicSize = 3;
    show.digitTimerTimer();  // into the wait
    double t0 = threadCpuMs();
    show.digitTimerTimer();  // the picture
    const double t1 = threadCpuMs();
    show.changeTimerTimer();  // the hold
    holdMs += threadCpuMs() - t1;
    pictureMs += t1 - t0;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["picture_cpu_ms"] = pictureMs / n;
  state.counters["hold_cpu_ms"] = holdMs / n;
}
BENCHMARK(BM_ShowPictureAndHold)->ArgNames({"height"})->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

// One row of the scroll-out of a picture 300 rows less tall than the screen: the picture slides
// down in its place and its row that left pours down the 300 rows below it. The scroll asks for
// a frame every millisecond; its share is given at that rate.
void BM_ShowScroll(benchmark::State& state) {
  const Size screen = screenOf(state.range(0));
  ShowBench bench(false, 5, 3, 5, screen);
  const int height = screen.height - 300;
  PictureBuffer picture;
  picture.resize(screen.width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < screen.width; ++x)
      picture.row(y)[x] =
          pixelOf(0xFF000000u | channelAt(x, y, 0) << 16 | channelAt(x, y, 1) << 8 | channelAt(x, y, 2));
  SlideShow& show = bench.show;
  placePicture(show.cursor().image1, picture, screen);
  show.cursor().image1.top = 150;
  show.backBuffer->viewOf(bench.surface, {0, 150, screen.width, height});
  bench.run.settings.picturesBox.assign({"a.jpg", "b.jpg", std::string(kPicturesMarker)});
  show.mosaicSize = 3;
  show.digitTimerTimer();   // into the wait
  show.digitTimerTimer();   // the picture
  show.changeTimerTimer();  // the hold
  for (auto _ : state) {
    show.scrollOffset = 100;
    show.changeTimerTimer();
  }
  state.counters["core_%"] = shareOfCore(SlideShow::kScrollFrameMs);
}
BENCHMARK(BM_ShowScroll)->ArgNames({"height"})->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

// One character of the end message typed (a blank waited for first, where one comes).
void BM_ShowMessage(benchmark::State& state) {
  ShowBench bench(false, 5, 3, 5, screenOf(state.range(0)));
  SlideShow& show = bench.show;
  for (auto _ : state) {
    state.PauseTiming();
    if (show.message.messagePos >= 16) show.message.reset();
    state.ResumeTiming();
    show.message.type();
  }
  state.counters["core_%"] = shareOfCore(SlideShow::kMessageFrameMs);
}
BENCHMARK(BM_ShowMessage)->ArgNames({"height"})->Arg(1080)->Arg(2160)->Unit(benchmark::kMicrosecond);

// --- Peak memory of a slide show at 1920 x 1080 over the 6000 x 4000 JPEG. Each figure
// comes from a fresh process (this program, started again with --slide-show-peak), so
// nothing of the benchmarks' own data counts.

// The peak resident memory of this process so far, in MB.
double peakResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

std::string selfPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// Runs a child; returns its figure, or 0.
double childPeakMB(const std::string& dir, const char* mode) {
  std::string command = "'";
  command += selfPath() + "' --slide-show-peak " + mode + " '" + dir + "'";
  FILE* child = popen(command.c_str(), "r");
  if (!child) return 0;
  double mb = 0;
  if (std::fscanf(child, "%lf", &mb) != 1) mb = 0;
  pclose(child);
  return mb;
}

void BM_SlideShowPeakMemory1080p(benchmark::State& state) {
  char dirTemplate[] = "/tmp/veltra-bench-show-XXXXXX";
  const std::string dir = mkdtemp(dirTemplate);
  const auto& file = jpeg6000x4000();
  const std::string picture = dir + "/photo.jpg";
  std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  std::ofstream(dir + "/VeltraTarnith.dat", std::ios::binary)
      << "1 0 0\r\nFixedsys\r\n13 1\r\n255 255 255\r\n0 128 0\r\n0 0 0\r\n3 1 1\r\nendMusic\r\n"
      << picture << "\r\nendPictures\r\n";
  double part = 0, whole = 0;
  for (auto _ : state) {
    part = std::max(part, childPeakMB(dir, "part"));
    whole = std::max(whole, childPeakMB(dir, "whole"));
  }
  std::filesystem::remove_all(dir);
  state.counters["peak_MB"] = part;
  state.counters["whole_decode_peak_MB"] = whole;
  state.counters["peak/whole"] = whole > 0 ? part / whole : 0;
}
BENCHMARK(BM_SlideShowPeakMemory1080p)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

// The child: a saver in the slide show over the settings in `dir`, run for 12 s of virtual
// time (the picture loaded, the reveal under way). "whole" first decodes the picture whole as
// the show did before. Prints the peak resident memory in MB.
int slideShowPeakChild(const std::string& mode, const std::string& dir) {
  useFontRules();
  if (mode == "whole") {
    std::ifstream in(dir + "/photo.jpg", std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ImageControl image;
    decodeWholeAndPlace(file, image);
  }
  VirtualClock clock;
  BenchWindow window;
  NullMediaPlayer player;
  TForm1 form{Host{window, clock, player}, dir + "/"};
  form.FormCreate(true);
  form.FormShow();
  clock.fastForwardBy(12000);
  std::printf("%.1f\n", peakResidentMB());
  return form.session.effect<SlideShow>()->cursor().pictureShown ? 0 : 1;
}

}  // namespace veltra
