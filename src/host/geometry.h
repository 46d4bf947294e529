#pragma once
// Points, sizes and rectangles in pixels: what the raster, the effects and the hosts share.
#include <algorithm>
#include <cstdint>

namespace veltra {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
  bool empty() const { return width <= 0 || height <= 0; }
};

// The part of `r` inside a surface of the given size (empty where none is).
inline Rect clippedTo(const Rect& r, Size surface) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.width, surface.width), y1 = std::min(r.y + r.height, surface.height);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

}  // namespace veltra
