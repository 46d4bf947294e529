/*
 * Turns rain settings into the lines of a settings file and starts a saver from them, stopping
 * after the set-up tick so that a test steps the frames itself.
 */
#include "rain_fixture.h"

namespace veltra::test {

namespace {
std::string rgbLine(Color c) {
  return std::to_string(redOf(c)) + " " + std::to_string(greenOf(c)) + " " + std::to_string(blueOf(c));
}

}  // namespace

std::vector<std::string> RainSettings::lines() const {
  std::vector<std::string> lines = {
      "0 0 0",
      fontName,
      std::to_string(size) + " " + std::to_string(style),
      rgbLine(head),
      rgbLine(font),
      rgbLine(back),
      std::to_string(density) + " " + std::to_string(length) + " " + std::to_string(speed)};
  lines.insert(lines.end(), music.begin(), music.end());
  // The marker is written even after an empty list, as no count is given.
  lines.push_back("endMusic");
  lines.insert(lines.end(), pictures.begin(), pictures.end());
  lines.push_back("endPictures");
  return lines;
}

RainRun::RainRun(const RainSettings& settings, Size screen, uint32_t seed, RainRaster::Path path,
                 const std::function<void(Settings&)>& beforeSetup, PixelStore* store)
    : fixture(nullptr, store) {
  fixture.window.screen = screen;
  fixture.writeSettings(settings.lines());
  fixture.start(true);
  rain().raster.setPath(path);
  // Seeded after the start and before the tick, so the set-up draws from this seed.
  random().seed = seed;
  if (beforeSetup) beforeSetup(form().run.settings);
  fixture.clock.fastForwardBy(1);  // the phase timer's tick: the set-up
}

}  // namespace veltra::test
