/*
 * Chooses the rectangles to put for a changed frame by estimated cost, and merges two lists of
 * changed rectangles. shapePuts and wholePutCheaper both clip to the surface, skip what comes out
 * empty and weigh the pieces against one whole put; only shapePuts joins neighbours first.
 * mergeBanded uses no costs: it walks both lists downwards band by band, with bandEnd and
 * addToBand handling the runs.
 */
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
      // With the default costs and a height of 10, a separate rectangle adds 1.4 + 0.1 = 1.5 and
      // each gap column 0.0085, so a gap of 176 is joined and one of 177 is not.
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

bool wholePutCheaper(const std::vector<Rect>& changed, Size surface, const PutCost& cost) {
  const double whole = cost.of({0, 0, surface.width, surface.height});
  double clipped = 0;
  for (const Rect& raw : changed) {
    const Rect r = clippedTo(raw, surface);
    if (r.empty()) continue;
    clipped += cost.of(r);
    // The sum only grows, so the remaining rectangles cannot change the answer; equal costs give
    // false.
    if (clipped > whole) return true;
  }
  return false;
}

namespace {
// The end of the band that starts at `first`: the rectangles after it with its top and height.
size_t bandEnd(const std::vector<Rect>& rects, size_t first) {
  size_t end = first + 1;
  while (end < rects.size() && rects[end].y == rects[first].y && rects[end].height == rects[first].height)
    ++end;
  return end;
}

// Adds r to a band being built left to right, joined with the last run where they overlap or touch.
void addToBand(std::vector<Rect>& out, size_t bandStart, const Rect& r) {
  if (out.size() > bandStart) {
    Rect& last = out.back();
    if (r.x <= last.x + last.width) {
      last.width = std::max(last.x + last.width, r.x + r.width) - last.x;
      return;
    }
  }
  out.push_back(r);
}
}  // namespace

std::optional<std::vector<Rect>> mergeBanded(const std::vector<Rect>& a, const std::vector<Rect>& b) {
  if (!yxBanded(a) || !yxBanded(b)) return std::nullopt;
  std::vector<Rect> out;
  out.reserve(a.size() + b.size());
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    // The index checks come first, so neither list is read past its end. A band ending at 10 lies
    // wholly above one starting at 10.
    const bool takeA = j == b.size() || (i < a.size() && a[i].y + a[i].height <= b[j].y);
    const bool takeB = !takeA && (i == a.size() || b[j].y + b[j].height <= a[i].y);
    if (takeA || takeB) {
      const std::vector<Rect>& from = takeA ? a : b;
      size_t& k = takeA ? i : j;
      const size_t end = bandEnd(from, k);
      out.insert(out.end(), from.begin() + static_cast<std::ptrdiff_t>(k),
                 from.begin() + static_cast<std::ptrdiff_t>(end));
      k = end;
      continue;
    }
    // Bands covering rows 0 to 10 and 5 to 15 overlap without lining up, so the merge is given up.
    if (a[i].y != b[j].y || a[i].height != b[j].height) return std::nullopt;
    // start marks where this band begins in out, so addToBand never widens a run of the band
    // above.
    const size_t endA = bandEnd(a, i), endB = bandEnd(b, j), start = out.size();
    while (i < endA || j < endB) {
      const bool fromA = j == endB || (i < endA && a[i].x <= b[j].x);
      addToBand(out, start, fromA ? a[i++] : b[j++]);
    }
  }
  return out;
}

}  // namespace veltra
