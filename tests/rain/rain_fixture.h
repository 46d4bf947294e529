#pragma once
// Shared pieces of the code-rain tests: settings as the file holds them, a saver started on
// the virtual clock with them, and frame stepping.
#include <functional>
#include <string>
#include <vector>

#include "rain/code_rain.h"
#include "test_support.h"

namespace veltra::test {

struct RainSettings {
  std::string fontName = "Fixedsys";
  int size = 13;  // 0: automatic size
  int style = 1;
  Color head = rgb(255, 255, 255);
  Color font = rgb(0, 128, 0);
  Color back = rgb(0, 0, 0);
  int density = 1, length = 1, speed = 1;
  std::vector<std::string> music, pictures;  // full paths

  // The settings file's lines.
  std::vector<std::string> lines() const;
};

// A saver started in code emulation on a screen of the given size: the settings file
// written, FormCreate and FormShow run, the generator seeded, the set-up tick run.
class RainRun {
 public:
  // beforeSetup may change the state the set-up starts from; a store keeps the window
  // surface's pixels (see FormFixture).
  RainRun(const RainSettings& settings, Size screen, uint32_t seed = 1,
          RainRaster::Path path = RainRaster::Path::Fast,
          const std::function<void(Settings&)>& beforeSetup = {}, PixelStore* store = nullptr);

  TForm1& form() { return *fixture.form; }
  // The settings the rain runs with, its field and its random sequence.
  const RunSettings& run() { return fixture.form->run; }
  GlyphField& field() { return rain().field(); }
  Random& random() { return fixture.form->random; }
  CodeRain& rain() { return *fixture.form->session.effect<CodeRain>(); }
  // What the window shows: the rain draws straight into it.
  Bitmap& surface() { return fixture.form->windowSurface(); }
  // Runs n frames of the rain (ScreenTimer ticks every 50 ms).
  void frames(int n) { fixture.clock.fastForwardBy(50 * int64_t{n}); }

  FormFixture fixture;
};

}  // namespace veltra::test
