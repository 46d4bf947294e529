// Slide-show costs: decoding and placing big pictures, one reveal frame and one mosaic step
// at 1920 x 1080. The frame period is 50 ms; a frame should leave at least 80% of it idle.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/form.h"
#include "host/font.h"
#include "host/virtual_clock.h"
#include "slideshow/picture_decode.h"
#include "slideshow/slide_common.h"

namespace veltra {
namespace {

constexpr Size kScreen{1920, 1080};

class BenchWindow : public WindowServices {
 public:
  Size screenSize() override { return kScreen; }
  Point cursorPos() override { return {}; }
  void hideCursor() override {}
  void makeSaverWindow(Color) override {}
  void makeDialogWindow() override {}
  Size outerSize() override { return kScreen; }
  void invalidate() override {}
  void present(const Bitmap&) override {}
  void sleep(int) override {}
  void informationBox(const std::string&) override {}
  void errorBox(const std::string&) override {}
  void closeWindow() override {}
  void terminate() override {}
};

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

void BM_DecodeAndPlaceJpeg6000x4000(benchmark::State& state) {
  const auto& file = jpeg6000x4000();
  ImageControl image;
  for (auto _ : state) {
    PictureBuffer decoded;
    decodeJpeg(file, decoded);
    placePicture(image, decoded, kScreen);
    benchmark::DoNotOptimize(image.picture.row(0));
  }
  state.counters["file_MB"] = file.size() / 1e6;
}
BENCHMARK(BM_DecodeAndPlaceJpeg6000x4000)->Unit(benchmark::kMillisecond)->MinTime(2);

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

// A saver form in the slide show over a full-screen picture, laid out by the real set-up.
struct ShowBench {
  VirtualClock clock;
  BenchWindow window;
  NullMediaPlayer player;
  TForm1 form{Host{window, clock, player}, "/nonexistent/"};

  ShowBench(bool solid, int density, int length) {
    useFontRules();
    FieldState& s = form.state;
    form.windowSurface().setSize(kScreen.width, kScreen.height);
    form.canvas().font = Font{"Fixedsys", 13, kBold, 0, 1};
    s.windowColor = 0;
    s.fontColor = rgb(0, 128, 0);
    s.headColor = rgb(255, 255, 255);
    s.solidMode = solid;
    s.intensity = static_cast<uint8_t>(6 - density);
    s.lengthFactor = static_cast<uint8_t>(length);
    s.speed = 1;
    s.slideShowMode = true;
    PictureBuffer picture;
    picture.resize(kScreen.width, kScreen.height);
    for (int y = 0; y < kScreen.height; ++y)
      for (int x = 0; x < kScreen.width; ++x)
        picture.row(y)[x] =
            0xFF000000u | channelAt(x, y, 0) << 16 | channelAt(x, y, 1) << 8 | channelAt(x, y, 2);
    placePicture(s.image1, picture, kScreen);
    s.backBuffer = std::make_unique<Bitmap>(kScreen.width, kScreen.height);
    s.revealPhase = true;
    form.slideShowSetup();
    // Columns spread over the whole height, as they are once the show is under way.
    for (int i = 1; i <= s.columnCount; ++i) s.headY[i] += s.random.next(kScreen.height + 200);
  }
  // 1 tint, 2 fade (every column revealed), 3 true colour, 4 half of the columns painting.
  void setStage(int stage) {
    FieldState& s = form.state;
    s.revealPhase = stage == 1;
    s.trueColorPhase = stage >= 3;
    s.hidePhase = stage == 4;
    s.restartCount = s.columnCount * s.intensity / 2;
    for (int i = 1; i <= s.columnCount; ++i) {
      s.revealDone[i] = stage >= 2;
      s.hideDone[i] = stage == 4 && i % 2 == 0;
    }
  }
};

void BM_RevealFrame1920x1080(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  const bool solid = state.range(1) != 0;
  const int density = static_cast<int>(state.range(2)), length = static_cast<int>(state.range(3));
  ShowBench bench(solid, density, length);
  bench.setStage(stage);
  for (auto _ : state) {
    bench.form.ShowTimerTimer();
    bench.setStage(stage);  // the stage stays put however many columns restart
  }
  state.counters["columns"] = bench.form.state.columnCount;
  // Share of the 50 ms frame period the work takes, in per cent.
  state.counters["busy_of_50ms_%"] =
      benchmark::Counter(0.0005, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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

void BM_MosaicStep1920x1080(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  ShowBench bench(false, 1, 1);
  FieldState& s = bench.form.state;
  for (auto _ : state) {
    s.mosaicSize = static_cast<uint8_t>(m + 1);  // the tick draws blocks of size m
    s.glyphWidth = 100;                          // not the first mosaic tick
    bench.form.digitTimerTimer();
  }
  // Share of the 50 ms frame period the work takes, in per cent.
  state.counters["busy_of_50ms_%"] =
      benchmark::Counter(0.0005, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MosaicStep1920x1080)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_ScrollTick1920x1080(benchmark::State& state) {
  // A picture of 1920 x 700: the scroll redraws it and the strip below on every tick.
  ShowBench bench(false, 1, 1);
  FieldState& s = bench.form.state;
  PictureBuffer picture;
  picture.resize(1920, 700);
  for (int y = 0; y < 700; ++y) std::fill_n(picture.row(y), 1920, 0xFF336699u);
  placePicture(s.image1, picture, kScreen);
  s.image1.top = (kScreen.height - 700) / 2;
  s.backBuffer = std::make_unique<Bitmap>(1920, 700);
  s.scrollPhase = true;
  for (auto _ : state) {
    s.scrollOffset = 100;
    bench.form.changeTimerTimer();
  }
}
BENCHMARK(BM_ScrollTick1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
