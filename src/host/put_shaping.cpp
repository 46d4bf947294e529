#include "host/put_shaping.h"

#include <algorithm>

namespace veltra {

namespace {

// The part of r inside the surface (empty rectangles have width or height 0).
Rect clipped(const Rect& r, Size surface) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.width, surface.width), y1 = std::min(r.y + r.height, surface.height);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

}  // namespace

std::vector<Rect> shapePuts(const std::vector<Rect>& changed, Size surface, const PutCost& cost) {
  std::vector<Rect> puts;
  puts.reserve(changed.size());
  double total = 0;
  for (const Rect& raw : changed) {
    const Rect r = clipped(raw, surface);
    if (r.width == 0 || r.height == 0) continue;
    Rect* last = puts.empty() ? nullptr : &puts.back();
    if (last && last->y == r.y && last->height == r.height && r.x >= last->x) {
      // Same band: join when the gap's pixels cost less than a rectangle of its own.
      const int gap = std::max(r.x - (last->x + last->width), 0);
      if (double(gap) * r.height * cost.pixelUs < cost.requestUs + r.height * cost.rowPieceUs) {
        total -= cost.of(*last);
        last->width = std::max(last->x + last->width, r.x + r.width) - last->x;
        total += cost.of(*last);
        continue;
      }
    }
    puts.push_back(r);
    total += cost.of(r);
  }
  const Rect whole{0, 0, surface.width, surface.height};
  if (puts.size() > 1 && cost.of(whole) <= total) return {whole};
  return puts;
}

}  // namespace veltra
