// Golden runs: the saver's effects, the dialog's preview and the exit box, each run from a
// settings file with the same seed and virtual time, give exactly the frames recorded here.
// Every frame the program hands to the window (each repaint request and each present) is
// hashed; a change anywhere in what is drawn, or when, changes the chain of hashes. The
// recorded values come from the program itself: when one changes, the drawing changed.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"

namespace veltra::test {
namespace {

uint64_t fnv(uint64_t h, uint32_t word) {
  for (int i = 0; i < 4; ++i) {
    h ^= (word >> (8 * i)) & 0xFF;
    h *= 0x100000001B3ull;
  }
  return h;
}

constexpr uint64_t kFnvStart = 0xCBF29CE484222325ull;

uint64_t hashBitmap(const Bitmap& b) {
  uint64_t h = fnv(fnv(kFnvStart, static_cast<uint32_t>(b.width())), static_cast<uint32_t>(b.height()));
  for (int y = 0; y < b.height(); ++y) {
    const Pixel* row = b.row(y);
    for (int x = 0; x < b.width(); ++x) h = fnv(h, bitsOf(row[x]));
  }
  return h;
}

// A recording window that also hashes the window surface whenever the program asks for a
// repaint or presents it: one hash per frame shown.
class HashingWindow : public FakeWindow {
 public:
  using FakeWindow::FakeWindow;
  std::vector<uint64_t> frames;

  void invalidate() override {
    FakeWindow::invalidate();
    record(*surface);
  }
  void invalidateRects(const std::vector<Rect>&) override { invalidate(); }
  void present(const Bitmap& shown) override {
    FakeWindow::present(shown);
    record(shown);
  }

 private:
  void record(const Bitmap& b) { frames.push_back(hashBitmap(b)); }
};

// What a run is compared by: how many frames, the chain of all their hashes, the hash of
// the halfway frame (to tell an early change from a late one) and of the last one.
struct Figures {
  size_t frames = 0;
  uint64_t chain = 0, middle = 0, last = 0;
};

Figures figuresOf(const std::vector<uint64_t>& frames, size_t count) {
  Figures f;
  f.frames = count;
  uint64_t h = kFnvStart;
  for (size_t i = 0; i < count; ++i) h = fnv(fnv(h, static_cast<uint32_t>(frames[i])), frames[i] >> 32);
  f.chain = h;
  f.middle = count ? frames[count / 2] : 0;
  f.last = count ? frames[count - 1] : 0;
  return f;
}

void expectFigures(const Figures& want, const std::vector<uint64_t>& frames, const char* run) {
  ASSERT_GE(frames.size(), want.frames) << run << ": fewer frames than recorded";
  const Figures got = figuresOf(frames, want.frames);
  char text[160];
  std::snprintf(text, sizeof text, "%s: {%zu, 0x%016" PRIX64 ", 0x%016" PRIX64 ", 0x%016" PRIX64 "}", run,
                got.frames, got.chain, got.middle, got.last);
  EXPECT_EQ(got.middle, want.middle) << text;
  EXPECT_EQ(got.last, want.last) << text;
  EXPECT_EQ(got.chain, want.chain) << text;
}

std::string colorLine(Color c) {
  return std::to_string(redOf(c)) + " " + std::to_string(greenOf(c)) + " " + std::to_string(blueOf(c));
}

// A 24-bit bottom-up BMP whose pixels vary in both directions and in every channel.
std::string bmpPicture(int width, int height, int tone) {
  const int stride = (width * 3 + 3) & ~3;
  const uint32_t dataSize = static_cast<uint32_t>(stride * height);
  std::string s = "BM";
  auto put16 = [&](uint32_t v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  put32(54 + dataSize), put32(0), put32(54);
  put32(40), put32(static_cast<uint32_t>(width)), put32(static_cast<uint32_t>(height));
  put16(1), put16(24), put32(0), put32(dataSize), put32(2835), put32(2835), put32(0), put32(0);
  for (int y = height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      row += char((x * 5 + tone) & 0xFF);            // blue
      row += char((y * 7 + x * 2) & 0xFF);           // green
      row += char((255 - x * 3 - y + tone) & 0xFF);  // red
    }
    row.resize(static_cast<size_t>(stride), '\0');
    s += row;
  }
  return s;
}

struct Options {
  int mode = 0;  // 0: code rain, 1: slide show
  bool solid = false;
  std::string font = "Fixedsys";
  int fontSize = 13, style = 1;
  Color head = rgb(255, 255, 255), fontColor = rgb(0, 128, 0), back = rgb(0, 0, 0);
  int density = 1, length = 1, speed = 1;
  std::vector<std::string> pictures;  // file names in the run's folder
};

// A form of its own on the virtual clock with a hashing window; the settings file in a
// fresh folder.
struct Golden {
  VirtualClock clock;
  HashingWindow window{clock};
  NullMediaPlayer player;
  TempDir dir;
  std::unique_ptr<TForm1> form;

  explicit Golden(Size screen) {
    window.screen = screen;
    form = std::make_unique<TForm1>(Host{window, clock, player}, dir.dir());
    window.surface = &form->windowSurface();
  }

  void writeSettings(const Options& o) const {
    std::string text = std::to_string(o.mode) + (o.solid ? " 1" : " 0") + " 0\r\n";
    text += o.font + "\r\n" + std::to_string(o.fontSize) + " " + std::to_string(o.style) + "\r\n";
    text += colorLine(o.head) + "\r\n" + colorLine(o.fontColor) + "\r\n" + colorLine(o.back) + "\r\n";
    text +=
        std::to_string(o.density) + " " + std::to_string(o.length) + " " + std::to_string(o.speed) + "\r\n";
    text += "endMusic\r\n";
    for (const auto& name : o.pictures) text += dir.dir() + name + "\r\n";
    text += "endPictures\r\n";
    dir.write("VeltraTarnith.dat", text);
  }
  void start(bool saverMode) {
    form->guarded([&] { form->FormCreate(saverMode); });
    form->guarded([&] { form->FormShow(); });
    ASSERT_TRUE(window.errorBoxes.empty()) << window.errorBoxes.front();
  }
  void startSaver(const Options& o) {
    writeSettings(o);
    start(true);
  }
  // Runs until `count` frames were shown; the recorded count is reached well inside the limit.
  void runFrames(size_t count, int64_t limitMs) {
    clock.runUntil([&] { return window.frames.size() >= count; }, limitMs);
  }
};

TEST(GoldenRun, CodeRain) {
  Golden run({320, 240});
  run.startSaver({});
  run.runFrames(120, 60000);
  expectFigures({120, 0xABA344018FCC2347, 0x3967F16FF9AA7167, 0x46AB0B218598C5AF}, run.window.frames, "rain");
}

TEST(GoldenRun, CodeRainAutoSizeDenseLongFast) {
  Options o;
  o.font = "Courier New";
  o.fontSize = 0;
  o.style = 0;
  o.head = rgb(250, 240, 10);
  o.fontColor = rgb(30, 90, 200);
  o.back = rgb(10, 0, 40);
  o.density = 5, o.length = 3, o.speed = 3;
  Golden run({400, 300});
  run.startSaver(o);
  run.runFrames(100, 60000);
  expectFigures({100, 0x7DEF19A7AB333BE3, 0x049098722F3A5273, 0x0D86B4B845C67960}, run.window.frames,
                "rain auto");
}

// The rain goes on at a new window size, then on the next screen as a follower.
TEST(GoldenRun, CodeRainResizedAndOnASecondScreen) {
  Golden run({240, 180});
  run.startSaver({});
  run.runFrames(30, 60000);
  run.window.screen = {300, 200};
  run.form->screenResized();
  run.runFrames(70, 60000);
  expectFigures({70, 0xB6BA244BB21D98D0, 0x8E44C007D07C66F1, 0x6B69E11871ED50D2}, run.window.frames,
                "rain resized");

  HashingWindow second(run.clock);
  second.screen = {200, 160};
  TForm1 other(Host{second, run.clock, run.player}, run.dir.dir());
  second.surface = &other.windowSurface();
  other.startOnOtherScreen(*run.form, 1);
  run.clock.runUntil([&] { return second.frames.size() >= 40; }, 60000);
  expectFigures({40, 0x33756CCAFAED9BC6, 0x80D01CE07955BC0F, 0x379F3A7D583197A4}, second.frames,
                "second screen");
}

// Two pictures: reveal, mosaic, hold and scroll of the first; reveal and mosaic of the
// second; the end message; the show's new start from the reloaded settings.
void slideShowRun(bool solid, const Figures& want, const char* name) {
  Golden run({160, 120});
  run.dir.write("a.bmp", bmpPicture(64, 48, 0));
  run.dir.write("b.bmp", bmpPicture(100, 70, 90));
  Options o;
  o.mode = 1;
  o.solid = solid;
  o.density = 3;
  o.fontSize = 8;
  o.fontColor = rgb(40, 200, 120);
  o.pictures = {"a.bmp", "b.bmp"};
  run.startSaver(o);
  run.runFrames(want.frames, 3600000);
  expectFigures(want, run.window.frames, name);
}

TEST(GoldenRun, SlideShowThroughTheEndMessage) {
  slideShowRun(false, {700, 0xAC669E1BF5D193C1, 0x3D0509D8AFF1D456, 0xC2439F7091057EE2}, "show");
}

TEST(GoldenRun, SolidSlideShowThroughTheEndMessage) {
  slideShowRun(true, {1000, 0x2AFBD30474352889, 0x1BE6F58A8402465C, 0xAA8505F684423E68}, "solid show");
}

// The show resized in its reveal starts the current picture again at the new size.
TEST(GoldenRun, SlideShowResizedInItsReveal) {
  Golden run({160, 120});
  run.dir.write("a.bmp", bmpPicture(80, 60, 30));
  Options o;
  o.mode = 1;
  o.fontSize = 8;
  o.pictures = {"a.bmp"};
  run.startSaver(o);
  run.runFrames(40, 60000);
  run.window.screen = {200, 100};
  run.form->screenResized();
  run.runFrames(300, 600000);
  expectFigures({300, 0x2257AEC63F994AFF, 0x9FEA512AEB8671A9, 0xFB643B461F47E8F4}, run.window.frames,
                "show resized");
}

// The exit box over the rain, shown for its pause; then the window closes.
TEST(GoldenRun, ExitBoxOverTheRain) {
  Golden run({320, 240});
  run.startSaver({});
  run.runFrames(20, 60000);
  run.form->guarded([&] { run.form->deactivateScrSaver({msg::kMouseMove, msg::pointParam(300, 200)}); });
  EXPECT_TRUE(run.window.closed);
  EXPECT_EQ(run.window.presents, 1);
  run.clock.fastForwardBy(200);
  std::vector<uint64_t> frames = run.window.frames;
  frames.push_back(hashBitmap(run.form->windowSurface()));
  expectFigures({22, 0x70BDBE9881411042, 0x941D48C57A8F1F63, 0x90C78F8BCB714B51}, frames, "exit box");
}

// The dialog's preview as the controls change it: each redraw is one frame.
TEST(GoldenRun, DialogPreview) {
  Golden run({1024, 768});
  run.dir.write(
      "VeltraTarnith.dat",
      "0 0 0\r\nFixedsys\r\n13 1\r\n255 255 255\r\n0 128 0\r\n0 0 0\r\n1 1 1\r\nendMusic\r\nendPictures\r\n");
  std::vector<uint64_t> frames;
  DialogControls& d = run.form->dialog;
  d.previewChanged = [&] { frames.push_back(hashBitmap(d.bkImage)); };
  run.start(false);
  d.dopIntensivityBar.setPosition(4);
  d.dopXtensivityBar.setPosition(3);
  d.veltraShowRadio.click();
  d.dopIntensivityBar.setPosition(0);
  d.solid.click();
  d.dopXtensivityBar.setPosition(0);
  d.autoFontBox.click();
  d.veltraScreenRadio.click();
  d.autoFontBox.click();
  d.dopIntensivityBar.setPosition(2);
  expectFigures({10, 0xA342CA3E0E26F9E8, 0x07FE90BED1BA2FF0, 0x9EBA494FC5ED31E6}, frames, "preview");
}

}  // namespace
}  // namespace veltra::test
