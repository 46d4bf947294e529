#include "dialog/builtin_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "rain/random.h"

namespace veltra {

namespace {

// --- A little colour arithmetic in floating point, rounded once at the end.

struct Rgb {
  double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scaled(Rgb c, double f) { return {c.r * f, c.g * f, c.b * f}; }

Color pack(Rgb c) {
  auto ch = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return rgb(ch(c.r), ch(c.g), ch(c.b));
}

// --- Value noise: a hashed lattice, smoothly interpolated, summed over octaves.

double lattice(int x, int y, uint32_t salt) {
  uint32_t h =
      static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + salt * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double smoothNoise(double x, double y, uint32_t salt) {
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  const double fx = x - xi, fy = y - yi;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = lattice(xi, yi, salt) + (lattice(xi + 1, yi, salt) - lattice(xi, yi, salt)) * sx;
  const double bottom =
      lattice(xi, yi + 1, salt) + (lattice(xi + 1, yi + 1, salt) - lattice(xi, yi + 1, salt)) * sx;
  return top + (bottom - top) * sy;
}

// 0..1, rougher with more octaves.
double fbm(double x, double y, uint32_t salt, int octaves = 4) {
  double sum = 0, amplitude = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * smoothNoise(x, y, salt + static_cast<uint32_t>(i));
    norm += amplitude;
    amplitude *= 0.5;
    x *= 2;
    y *= 2;
  }
  return sum / norm;
}

// --- The sample photograph, layer by layer.

constexpr int kHorizon = 112;  // the far shore, where the lake begins
constexpr double kSunX = 292, kSunY = 74, kSunRadius = 15;

Rgb skyAt(double x, double y) {
  const double t = y / kHorizon;
  Rgb c = t < 0.55 ? mix({18, 24, 78}, {128, 58, 128}, t / 0.55)
                   : mix({128, 58, 128}, {252, 160, 62}, (t - 0.55) / 0.45);
  const double d = std::hypot(x - kSunX, y - kSunY);
  const double glow = std::exp(-d / 38.0);
  c = mix(c, {255, 214, 130}, glow);
  // Clouds: lit from below near the sun, dusky far from it.
  const double cloud =
      std::clamp((fbm(x / 70.0, y / 14.0, 11) - 0.52) * 4.0, 0.0, 1.0) * (y < 92 ? 1.0 : 0.0);
  const Rgb cloudColor = mix({96, 52, 96}, {255, 148, 120}, glow * 1.6 + (y / kHorizon) * 0.6);
  c = mix(c, cloudColor, cloud * 0.85);
  if (d < kSunRadius) c = mix({255, 246, 210}, {255, 255, 240}, 1 - d / kSunRadius);
  return c;
}

double farRidge(double x) { return 40 + 80 * fbm(x / 70.0, 0.5, 23, 5); }
double nearRidge(double x) { return 96 + 14 * fbm(x / 45.0, 3.5, 37, 5); }

// Dark fir trees on the left shore: each a narrow triangle over a short trunk.
bool inTree(int x, int y) {
  static constexpr int kTrees[][3] = {{14, 36, 9}, {30, 52, 8},  {44, 30, 11},  {60, 58, 7}, {72, 46, 9},
                                      {86, 64, 6}, {352, 60, 8}, {368, 44, 10}, {386, 56, 8}};
  for (const auto& t : kTrees) {
    const int cx = t[0], top = t[1], half = t[2];
    const int base = kHorizon + 4;
    if (y < top || y > base) continue;
    const double w = half * static_cast<double>(y - top) / (base - top) + 0.5;
    if (std::abs(x - cx) <= w) return true;
  }
  return false;
}

Rgb landAt(int x, int y) {
  if (inTree(x, y)) return mix({8, 22, 14}, {22, 44, 26}, fbm(x / 3.0, y / 3.0, 41, 2));
  if (y >= nearRidge(x)) {
    const double n = fbm(x / 12.0, y / 6.0, 53, 3);
    return mix({24, 58, 34}, {70, 104, 48}, n * (1.0 - (y - 96) / 30.0));
  }
  // The far range, hazy toward its foot.
  const double haze = (y - farRidge(x)) / 30.0;
  return mix({74, 64, 124}, {150, 104, 140}, haze + 0.25 * fbm(x / 20.0, y / 10.0, 61, 3));
}

bool isLand(int x, int y) { return y < kHorizon && (y >= farRidge(x) || inTree(x, y)); }

Rgb lakeAt(int x, int y) {
  // The sky and shore mirrored, broken by ripples, darker with depth.
  const int mirrorY = 2 * kHorizon - y - 1;
  const double ripple = 3.0 * std::sin(y * 1.7 + x * 0.05) * (y - kHorizon + 4) / 30.0;
  const int sx = std::clamp(static_cast<int>(x + ripple), 0, kSampleWidth - 1);
  const Rgb seen = isLand(sx, mirrorY) ? landAt(sx, mirrorY) : skyAt(sx, mirrorY);
  return scaled(mix(seen, {20, 40, 70}, (y - kHorizon) / 50.0), 0.82);
}

Rgb meadowAt(int x, int y) {
  const double n = fbm(x / 9.0, y / 3.0, 71, 3);
  Rgb c = mix({34, 82, 22}, {138, 168, 46}, n + (y - 140) / 80.0);
  // Flowers: sparse bright dots, red, yellow, white and violet.
  const double f = lattice(x / 2, y / 2, 83);
  if (f > 0.965) {
    static constexpr Rgb kFlowers[] = {{230, 40, 40}, {250, 220, 40}, {250, 250, 245}, {170, 90, 220}};
    c = kFlowers[static_cast<int>(lattice(x / 2, y / 2, 89) * 3.999)];
  }
  // The foreground darkens toward the lower edge, as under a shadow.
  return scaled(c, 1.0 - std::max(0.0, (y - 160) / 40.0));
}

// The shore line of the meadow: a gentle wave.
double meadowTop(int x) { return 138 + 5 * std::sin(x / 37.0) + 3 * fbm(x / 20.0, 9.5, 97, 3); }

}  // namespace

void drawSamplePhoto(Bitmap& out) {
  out.setSize(kSampleWidth, kSampleHeight);
  Canvas& canvas = out.canvas();
  for (int y = 0; y < kSampleHeight; ++y)
    for (int x = 0; x < kSampleWidth; ++x) {
      Rgb c;
      if (y >= meadowTop(x))
        c = meadowAt(x, y);
      else if (y >= kHorizon)
        c = inTree(x, y) ? landAt(x, y) : lakeAt(x, y);
      else
        c = isLand(x, y) ? landAt(x, y) : skyAt(x, y);
      canvas.setPixel(x, y, pack(c));
    }
}

namespace {

// A small monitor showing falling glyphs, its top-left at (ox, oy).
void drawMonitor(Canvas& c, int ox, int oy, bool bright) {
  const Color frame = bright ? rgb(150, 150, 160) : rgb(96, 96, 104);
  const Color edge = bright ? rgb(210, 210, 220) : rgb(150, 150, 158);
  auto fill = [&](int x1, int y1, int x2, int y2, Color color) {
    c.brushColor = color;
    c.fillRect(ox + x1, oy + y1, ox + x2, oy + y2);
  };
  fill(0, 0, 28, 20, frame);
  fill(0, 0, 28, 1, edge);
  fill(0, 0, 1, 20, edge);
  fill(2, 2, 26, 18, rgb(0, 0, 0));
  // Falling columns: a bright head, a body fading upward.
  static constexpr int kColumns[][2] = {{3, 9},   {6, 14}, {9, 6},   {12, 15},
                                        {15, 11}, {18, 8}, {21, 13}, {24, 10}};
  for (const auto& col : kColumns) {
    const int x = col[0], head = col[1];
    for (int y = 2; y <= head; ++y) {
      const int level = 255 - (head - y) * 24;
      if (level <= 40) continue;
      const Color g = y == head ? rgb(220, 255, 220) : rgb(0, bright ? std::min(255, level + 30) : level, 0);
      c.setPixel(ox + x, oy + y, g);
      if ((y + x) % 3 == 0) c.setPixel(ox + x + 1, oy + y, rgb(0, level / 2, 0));
    }
  }
  fill(11, 20, 17, 22, frame);
  fill(6, 22, 22, 25, frame);
  fill(6, 22, 22, 23, edge);
}

}  // namespace

void drawAboutIcon(Bitmap& out, bool highlighted) {
  const int border = highlighted ? 1 : 0;
  out.setSize(kAboutIconWidth + 2 * border, kAboutIconHeight + 2 * border);
  Canvas& c = out.canvas();
  c.brushColor = kTransparentKey;
  c.fillRect(0, 0, out.width(), out.height());
  drawMonitor(c, border, border, highlighted);
  if (!highlighted) return;
  // A light halo: every transparent pixel next to the picture.
  const Color halo = rgb(255, 236, 120);
  Bitmap copy(out.width(), out.height());
  copy.canvas().draw(0, 0, out);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      if (copy.canvas().pixel(x, y) != kTransparentKey) continue;
      bool touches = false;
      for (int dy = -1; dy <= 1 && !touches; ++dy)
        for (int dx = -1; dx <= 1 && !touches; ++dx) {
          const Color p = copy.canvas().pixel(x + dx, y + dy);
          touches = p != kNoPixel && p != kTransparentKey && p != halo;
        }
      if (touches) c.setPixel(x, y, halo);
    }
}

void drawAboutPicture(Bitmap& out) {
  out.setSize(kAboutPictureWidth, kAboutPictureHeight);
  Canvas& c = out.canvas();
  c.brushColor = rgb(0, 0, 0);
  c.fillRect(0, 0, out.width(), out.height());
  // Falling glyphs from a generator of its own, so the picture is always the same.
  Random random{20240601u};
  c.font = Font{"Fixedsys", 11, kRegular, 0};
  const char measure = 'M';
  const int pitch = std::max(c.textWidth({&measure, 1}), 1);
  const int rowHeight = c.textHeight({&measure, 1});
  for (int x = 0; x < out.width(); x += pitch) {
    const int head = random.next(out.height() / rowHeight + 6);
    const int length = random.next(10) + 3;
    for (int k = 0; k <= length; ++k) {
      const int row = head - k;
      if (row < 0) break;
      const int level = k == 0 ? 255 : std::max(40, 200 - k * 16);
      c.font.color = k == 0 ? rgb(210, 255, 210) : rgb(0, level, 0);
      const char glyph = static_cast<char>(random.next(223) + 33);
      c.textOut(x, row * rowHeight, {&glyph, 1});
    }
  }
  // The name on a dark band across the middle.
  c.brushColor = rgb(0, 0, 0);
  c.penColor = rgb(0, 160, 0);
  c.rectangle(18, 48, 222, 104);
  c.font = Font{"DejaVu Sans", -20, kBold, rgb(240, 255, 240)};
  const std::string title = "Veltra Tarnith";
  c.textOut((out.width() - c.textWidth(title)) / 2, 54, title);
  c.font = Font{"DejaVu Sans", -12, kRegular, rgb(0, 220, 0)};
  const std::string version = "version 1.23";
  c.textOut((out.width() - c.textWidth(version)) / 2, 82, version);
}

}  // namespace veltra
