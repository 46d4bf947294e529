#pragma once
#include <optional>
#include <vector>

#include "host/geometry.h"

namespace veltra {

// What putting pixels on an X server costs, fitted on this kind of machine (program plus
// server): every rectangle (a request of its own here), every row piece it copies, every pixel. Used where the pixels
// travel inside the requests (no shared memory): there each rectangle is a request of its
// own, so neighbours are worth joining. (The fit was made with shared-memory puts; a pixel
// sent through the socket costs more, so these joins are, if anything, generous.)
struct PutCost {
  double requestUs = 1.4;
  double rowPieceUs = 0.01;
  double pixelUs = 0.00085;
  double of(const Rect& r) const {
    return requestUs + r.height * rowPieceUs + double(r.width) * r.height * pixelUs;
  }
};

// The rectangles to put for a frame whose changed part is `changed` (banded: rectangles with
// the same top have the same height, sorted by top, then left). Neighbours in a band are
// joined when the pixels in between cost less than the request and the row pieces a
// separate rectangle costs, and when one full-surface put is cheaper than all of them, that
// is what goes. Every changed pixel is covered; the unchanged ones a join takes along are put
// again as they are.
std::vector<Rect> shapePuts(const std::vector<Rect>& changed, Size surface, const PutCost& cost = {});

// What one shared-memory put through a clip list costs the X server, fitted on this kind of
// machine (Xvfb, 3840 x 2160, rectangles of 3 to 600 pixels by 5 or 10 rows): every clip
// rectangle (the region it joins), every row piece copied, every pixel. A put of the whole
// surface is one rectangle of full rows.
inline constexpr PutCost kClipCost{0.05, 0.005, 0.0004};

// Whether one put of the whole surface costs the server less than a put of `changed`, the
// frame's disjoint changed rectangles, through a clip list of them: when most of the screen
// changed in small pieces.
bool wholePutCheaper(const std::vector<Rect>& changed, Size surface, const PutCost& cost = kClipCost);

// The union of two banded lists of rectangles (see yxBanded; a frame's changed runs come so),
// when their bands line up: the runs of two bands with the same top and height are merged,
// a band found in one list only is kept as it is. The result is banded and covers each pixel
// once. Nothing when a list is not banded, or a band of one overlaps a band of the other
// without lining up with it.
std::optional<std::vector<Rect>> mergeBanded(const std::vector<Rect>& a, const std::vector<Rect>& b);

// Whether a clip list may be declared YX-banded, which spares the server sorting it into
// bands (it refuses a list that is not): sorted by top, then left; rectangles that share a
// scan line share their top and height and do not overlap. For Rect and xcb_rectangle_t.
template <typename R>
bool yxBanded(const std::vector<R>& rects) {
  for (size_t i = 1; i < rects.size(); ++i) {
    const R &p = rects[i - 1], &r = rects[i];
    const bool sameBand = r.y == p.y && r.height == p.height && r.x >= p.x + p.width;
    if (!sameBand && r.y < p.y + p.height) return false;
  }
  return true;
}

}  // namespace veltra
