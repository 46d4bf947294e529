#include "host/put_shaping.h"

#include <algorithm>

namespace veltra {

std::vector<Rect> shapePuts(const std::vector<Rect>& changed, Size surface, const PutCost& cost) {
  std::vector<Rect> puts;
  puts.reserve(changed.size());
  double total = 0;
  for (const Rect& raw : changed) {
    const Rect r = clippedTo(raw, surface);
    if (r.empty()) continue;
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

bool wholePutCheaper(const std::vector<Rect>& changed, Size surface, const ClipCost& cost) {
  const double whole = cost.of({0, 0, surface.width, surface.height});
  double clipped = 0;
  for (const Rect& raw : changed) {
    const Rect r = clippedTo(raw, surface);
    if (r.empty()) continue;
    clipped += cost.of(r);
    if (clipped > whole) return true;
  }
  return false;
}

}  // namespace veltra
