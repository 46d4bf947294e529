/*
 * Writes a test's pictures and ShowSettings into the fixture's temporary folder, then starts the
 * form in saver mode. The settings text has to be in place before start(), and runUntil()
 * afterwards drives the virtual clock until the test's condition holds.
 */
#include "show_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace veltra::test {

namespace {
std::string colorLine(Color c) {
  return std::to_string(redOf(c)) + " " + std::to_string(greenOf(c)) + " " + std::to_string(blueOf(c));
}
}  // namespace

std::string ShowFixture::bmp(const std::string& name, int width, int height, const PixelFn& fn) {
  return file(name, bmp24(width, height, fn));
}

std::string ShowFixture::file(const std::string& name, const std::string& content) {
  return dir.write(name, content).string();
}

void ShowFixture::writeShowSettings(const std::vector<std::string>& pictures, const ShowSettings& o) {
  std::vector<std::string> lines = {
      std::string("1 ") + (o.solid ? "1" : "0") + " 0",
      o.font,
      std::to_string(o.fontSize) + " 1",
      colorLine(o.head),
      colorLine(o.font_),
      colorLine(o.back),
      std::to_string(o.density) + " " + std::to_string(o.length) + " " + std::to_string(o.speed),
      "endMusic",
  };
  // The entries stand between the two end markers; with an empty list endPictures directly follows
  // endMusic.
  lines.insert(lines.end(), pictures.begin(), pictures.end());
  lines.push_back("endPictures");
  writeSettings(lines);
}

void ShowFixture::startShow(const std::vector<std::string>& pictures, const ShowSettings& o) {
  writeShowSettings(pictures, o);
  start(true);
  // A failed ASSERT leaves only this function, so the calling test goes on. front() is evaluated
  // on failure alone, when a box exists.
  ASSERT_TRUE(window.errorBoxes.empty()) << window.errorBoxes.front();
}

void ShowFixture::runUntil(const std::function<bool()>& done, int64_t limitMs) {
  // Thrown, not asserted: the test stops here instead of going on in a state it never reached.
  if (!clock.runUntil(done, limitMs))
    throw std::runtime_error("not reached within " + std::to_string(limitMs) + " ms of virtual time");
}

// The low bytes go to red and green, the high four bits of each to blue: (300, 600) gives 44, 88
// and 1 | 2 << 4 = 33.
Color positionColor(int x, int y) { return rgb(x & 0xFF, y & 0xFF, (x >> 8) | (y >> 8) << 4); }

}  // namespace veltra::test
