#pragma once
// Shared pieces of the tests: a recording window double, a temporary folder, and a form
// wired to the virtual clock.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/form.h"
#include "host/virtual_clock.h"
#include "rain/code_rain.h"
#include "slideshow/slide_show.h"

namespace veltra::test {

// Thrown by FakeWindow::terminate: the process would end here. Not an std::exception, so
// no handler guard catches it.
struct Terminated {};

// Records what the logic asks of the window system and answers with fixed values.
class FakeWindow : public WindowServices, public DialogWindow {
 public:
  explicit FakeWindow(VirtualClock& clock) : clock_(clock) {}

  Size screen{1024, 768};
  Point cursor{100, 100};
  bool cursorHidden = false;
  bool saverWindow = false;
  bool dialogWindow = false;
  Color saverBackground = 0;
  int invalidations = 0;       // of either kind
  int wholeInvalidations = 0;  // of the whole window
  std::vector<Rect> rects;     // every rectangle invalidated, in order
  int presents = 0;
  // Once given the window surface, the window keeps `shown`: the screen as it would look from
  // what it is told alone (whole repaints, changed rectangles, presents), starting from what
  // the surface holds now. A rectangle list that is not disjoint and banded, as a clip list
  // must be, is described in `badRects`.
  void mirror(const Bitmap& windowSurface) {
    surface = &windowSurface;
    showWhole();
  }
  const Bitmap* surface = nullptr;
  Bitmap shown;
  std::string badRects;
  bool closed = false;
  std::vector<std::string> informationBoxes;
  std::vector<std::string> errorBoxes;
  std::vector<int> closeHolds;  // each close's hold, in order
  PixelStore* store = nullptr;  // the window surface's, when set

  Size screenSize() override { return screen; }
  Point cursorPos() override { return cursor; }
  void hideCursor() override { cursorHidden = true; }
  void makeSaverWindow(Color background) override {
    saverWindow = true;
    saverBackground = background;
  }
  void makeDialogWindow() override { dialogWindow = true; }
  void invalidate() override {
    ++invalidations;
    ++wholeInvalidations;
    showWhole();
  }
  void invalidateRects(const std::vector<Rect>& changed) override;
  void present(const Bitmap&) override {
    ++presents;
    showWhole();
  }
  void informationBox(const std::string& text) override { informationBoxes.push_back(text); }
  void errorBox(const std::string& text) override { errorBoxes.push_back(text); }
  // The hold passes with nothing of the form's running, as the host's loop holds it.
  void closeWindow(int holdMs) override {
    closed = true;
    closeHolds.push_back(holdMs);
    clock_.sleep(holdMs);
  }
  void terminate() override { throw Terminated{}; }
  PixelStore* surfaceStore() override { return store; }

 private:
  void showWhole();

  VirtualClock& clock_;
};

// The slide show's place in its list, which the exit's rewrite of the settings file reads:
// made if the form has not run the show.
inline PictureCursor& pictureCursor(TForm1& form) {
  form.session.makeEffects();
  return form.session.effect<SlideShow>()->cursor();
}

// A folder of its own under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  // The folder with its trailing separator, as programDir holds it.
  std::string dir() const { return path_.string() + "/"; }
  std::filesystem::path write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// True when two bitmaps hold the same size and pixels.
bool samePixels(const Bitmap& a, const Bitmap& b);
// True when two bitmaps hold the same size and colours (pixels may differ in their unused
// top byte: a zero-filled store's black has it clear).
bool sameColours(const Bitmap& a, const Bitmap& b);

// Keeps pixels zero-filled from calloc, as a host's shared memory comes.
class ZeroFilledStore : public PixelStore {
 public:
  std::vector<size_t> allocations;  // the pixel count of each, in order
  Pixel* allocate(size_t count) override;
  void release(Pixel* pixels) override { std::free(pixels); }
  bool zeroFilled() const override { return true; }
};

// A form on the virtual clock with a recording window, its programDir a fresh TempDir.
struct FormFixture {
  VirtualClock clock;
  FakeWindow window{clock};
  NullMediaPlayer player;
  TempDir dir;
  std::unique_ptr<TForm1> form;

  // With a store, the window keeps its surface there, as a host with shared memory does.
  explicit FormFixture(MediaPlayer* customPlayer = nullptr, PixelStore* store = nullptr);
  // Writes the settings file with these lines, each ended by CR LF.
  void writeSettings(const std::vector<std::string>& lines) const;
  // FormCreate and FormShow as the host runs them (errors shown, not thrown).
  void start(bool saverMode);
};

}  // namespace veltra::test
