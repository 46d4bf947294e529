#include "rain_fixture.h"

#include <cstring>

namespace veltra::test {

namespace {
std::string rgbLine(Color c) {
  return std::to_string(redOf(c)) + " " + std::to_string(greenOf(c)) + " " + std::to_string(blueOf(c));
}

// The widest one-character text of a font, ties keeping the earlier code (as at saver start).
uint8_t widestGlyphOf(Canvas& canvas) {
  uint8_t widest = 0;
  for (int code = 1; code <= 255; ++code) {
    const char a = static_cast<char>(code), b = static_cast<char>(widest);
    if (canvas.textWidth({&a, 1}) > canvas.textWidth({&b, 1})) widest = static_cast<uint8_t>(code);
  }
  return widest;
}

// Until the settings loader is merged, the placeholder loads fixed defaults: give the state
// what the file holds, as the loader and the saver start would. Harmless once the loader
// reads the file itself; it can go then.
void adoptSettings(TForm1& form, const RainSettings& r) {
  FieldState& s = form.state;
  s.intensity = static_cast<uint8_t>(6 - r.density);
  s.lengthFactor = static_cast<uint8_t>(r.length);
  s.speed = static_cast<uint8_t>(r.speed);
  s.autoFontSize = r.size == 0;
  Font& font = form.canvas().font;
  font.name = r.fontName;
  font.height = r.size == 0 ? -11 : r.size;  // the automatic size keeps the form's own height
  font.style = static_cast<uint8_t>(r.style);
  s.headColor = r.head;
  s.fontColor = r.font;
  s.backColor = s.windowColor = r.back;
  s.widestGlyph = widestGlyphOf(form.canvas());
  form.veltraScreen();  // the back buffer again, in this window colour
}
}  // namespace

std::vector<std::string> RainSettings::lines() const {
  return {"0 0 0",
          fontName,
          std::to_string(size) + " " + std::to_string(style),
          rgbLine(head),
          rgbLine(font),
          rgbLine(back),
          std::to_string(density) + " " + std::to_string(length) + " " + std::to_string(speed),
          "endMusic",
          "endPictures"};
}

RainRun::RainRun(const RainSettings& settings, Size screen, uint32_t seed, RainRaster::Path path,
                 const std::function<void(FieldState&)>& beforeSetup) {
  fixture.window.screen = screen;
  fixture.writeSettings(settings.lines());
  fixture.start(true);
  adoptSettings(form(), settings);
  form().rainRaster.setPath(path);
  state().random.seed = seed;
  if (beforeSetup) beforeSetup(state());
  fixture.clock.fastForwardBy(1);  // the phase timer's tick: the set-up
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.row(y), b.row(y), sizeof(uint32_t) * a.width()) != 0) return false;
  return true;
}

}  // namespace veltra::test
