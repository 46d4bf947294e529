// How a frame's changed rectangles become puts: every changed pixel covered, neighbours in a
// band joined when the gap is cheaper than a rectangle, one full put when that is cheaper.
#include "host/put_shaping.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace veltra {
namespace {

// Every pixel of every changed rectangle lies in some put, and the puts do not overlap.
void expectCovered(const std::vector<Rect>& changed, const std::vector<Rect>& puts, Size s) {
  std::vector<int> cover(size_t(s.width) * s.height, 0);
  for (const Rect& r : puts)
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) {
        ASSERT_TRUE(x >= 0 && y >= 0 && x < s.width && y < s.height) << "put outside the surface";
        ++cover[size_t(y) * s.width + x];
      }
  for (int c : cover) ASSERT_LE(c, 1) << "puts overlap";
  for (const Rect& r : changed)
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, s.height); ++y)
      for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, s.width); ++x)
        ASSERT_EQ(cover[size_t(y) * s.width + x], 1) << x << "," << y;
}

TEST(PutShaping, CasesOfOneFrame) {
  const Size s{400, 300};
  struct Case {
    const char* name;
    std::vector<Rect> changed;
    std::vector<Rect> puts;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"one cell", {{10, 20, 8, 16}}, {{10, 20, 8, 16}}},
      // 20 px gap x 16 rows: far cheaper than a request plus 16 row pieces.
      {"close neighbours in a band join", {{10, 20, 8, 16}, {38, 20, 8, 16}}, {{10, 20, 36, 16}}},
      // 300 px gap x 16 rows: the pixels cost more than a rectangle of its own.
      {"far neighbours stay apart", {{0, 0, 8, 16}, {308, 0, 8, 16}}, {{0, 0, 8, 16}, {308, 0, 8, 16}}},
      {"different bands never join", {{0, 0, 8, 16}, {8, 16, 8, 16}}, {{0, 0, 8, 16}, {8, 16, 8, 16}}},
      {"clipped at the edges", {{-4, 290, 10, 16}, {396, 0, 10, 4}}, {{0, 290, 6, 10}, {396, 0, 4, 4}}},
  };
  for (const Case& c : cases) {
    const std::vector<Rect> puts = shapePuts(c.changed, s);
    EXPECT_EQ(puts, c.puts) << c.name;
    expectCovered(c.changed, puts, s);
  }
}

TEST(PutShaping, YXBandedListsAreToldFromOthers) {
  struct Case {
    const char* name;
    std::vector<Rect> rects;
    bool banded;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, true},
      {"rows of cells", {{0, 0, 8, 16}, {24, 0, 8, 16}, {8, 16, 8, 16}, {0, 40, 4, 4}}, true},
      {"touching bands and cells", {{0, 0, 8, 16}, {8, 0, 8, 16}, {0, 16, 8, 16}}, true},
      {"left of the one before", {{24, 0, 8, 16}, {0, 0, 8, 16}}, false},
      {"overlapping in a band", {{0, 0, 8, 16}, {4, 0, 8, 16}}, false},
      {"another height on the same lines", {{0, 0, 8, 16}, {24, 0, 8, 8}}, false},
      {"starting inside the band before", {{0, 0, 8, 16}, {24, 8, 8, 16}}, false},
      {"a band above the one before", {{0, 16, 8, 16}, {0, 0, 8, 16}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(yxBanded(c.rects), c.banded) << c.name;
}

TEST(PutShaping, MostOfTheSurfaceChangedGoesAsOneFullPut) {
  const Size s{400, 300};
  std::vector<Rect> changed;
  // A checkerboard of cells in every other band: thousands of row pieces.
  for (int y = 0; y < 300; y += 8)
    for (int x = (y / 8) % 2 * 4; x < 400; x += 200) changed.push_back({x, y, 4, 4});
  const std::vector<Rect> sparse = shapePuts(changed, s);
  EXPECT_GT(sparse.size(), 1u);
  expectCovered(changed, sparse, s);

  changed.clear();
  for (int y = 0; y < 300; y += 2) changed.push_back({0, y, 400, 1});  // half of every row pair
  EXPECT_EQ(shapePuts(changed, s), (std::vector<Rect>{{0, 0, 400, 300}}));
}

// Cells of w x h pixels, `gap` pixels apart, in every band of a screen.
std::vector<Rect> cellsEverywhere(Size screen, int w, int h, int gap) {
  std::vector<Rect> cells;
  for (int y = 0; y + h <= screen.height; y += h)
    for (int x = 0; x + w <= screen.width; x += w + gap) cells.push_back({x, y, w, h});
  return cells;
}

TEST(PutShaping, AClipListGivesWayToOneWholePutWhenItCostsTheServerMore) {
  const Size k4{3840, 2160}, k1080{1920, 1080};
  std::vector<Rect> defaultRain;  // a frame of the default rain: some hundred scattered cells
  for (int i = 0; i < 700; ++i) defaultRain.push_back({(i * 7919) % 240 * 8, (i * 104729) % 83 * 13, 8, 13});
  const std::vector<Rect> spread = cellsEverywhere(k4, 3, 5, 30);
  std::vector<Rect> outside;
  for (int i = 0; i < 100000; ++i) outside.push_back({-100, i % 2000, 50, 5});
  struct Case {
    const char* name;
    std::vector<Rect> changed;
    Size screen;
    bool whole;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, k4, false},
      {"the default rain", defaultRain, k1080, false},
      {"the whole surface as one rectangle", {{0, 0, 3840, 2160}}, k4, false},
      {"one band", {{0, 100, 3840, 5}}, k4, false},
      // The densest rain at 4K: runs of ten 3 x 5 cells, one cell apart, in every band.
      {"runs of small cells over the whole screen", cellsEverywhere(k4, 30, 5, 3), k4, true},
      // Few pixels, but a rectangle and row pieces for every one of 50,000 cells.
      {"single small cells spread over the screen", spread, k4, true},
      {"the same cells in a tenth of the bands",
       {spread.begin(), spread.begin() + spread.size() / 10},
       k4,
       false},
      {"rectangles off the surface count for nothing", outside, k4, false},
  };
  for (const Case& c : cases) EXPECT_EQ(wholePutCheaper(c.changed, c.screen), c.whole) << c.name;
}

TEST(PutShaping, TwoFramesOfBandedRunsMergeIntoOneBandedList) {
  using Rects = std::vector<Rect>;
  struct Case {
    const char* name;
    Rects a, b;
    std::optional<Rects> merged;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, {}, Rects{}},
      {"one list empty", {{0, 0, 8, 13}}, {}, Rects{{0, 0, 8, 13}}},
      {"the same run twice", {{8, 13, 8, 13}}, {{8, 13, 8, 13}}, Rects{{8, 13, 8, 13}}},
      {"runs in one band: apart, touching, overlapping",
       {{0, 0, 8, 13}, {40, 0, 16, 13}, {100, 0, 8, 13}},
       {{8, 0, 8, 13}, {48, 0, 16, 13}, {200, 0, 8, 13}},
       Rects{{0, 0, 16, 13}, {40, 0, 24, 13}, {100, 0, 8, 13}, {200, 0, 8, 13}}},
      {"bands of one list between those of the other",
       {{0, 0, 8, 13}, {0, 26, 8, 13}},
       {{16, 13, 8, 13}, {16, 26, 8, 13}, {0, 39, 8, 5}},
       Rects{{0, 0, 8, 13}, {16, 13, 8, 13}, {0, 26, 8, 13}, {16, 26, 8, 13}, {0, 39, 8, 5}}},
      {"bands that overlap without lining up", {{0, 0, 8, 13}}, {{0, 5, 8, 13}}, std::nullopt},
      {"a list not banded", {{40, 0, 8, 13}, {0, 0, 8, 13}}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Rects> merged = mergeBanded(c.a, c.b);
    EXPECT_EQ(merged, c.merged) << c.name;
    if (!merged) continue;
    EXPECT_TRUE(yxBanded(*merged)) << c.name;
    Rects both = c.a;
    both.insert(both.end(), c.b.begin(), c.b.end());
    expectCovered(both, *merged, {400, 300});
  }
}

}  // namespace
}  // namespace veltra
