// The code rain: the set-up's quantities against values worked out by hand, and what the
// frames draw, checked cell by cell against glyphs rendered on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "rain_fixture.h"

namespace veltra::test {
namespace {

// ---------------------------------------------------------------------------------------
// Set-up

struct SetupCase {
  const char* name;
  Size screen;
  const char* font;
  int size;  // 0: automatic
  int density, length;
  int fontHeight, rows, columns, statics, maxLength;
};

TEST(CodeRainSetup, QuantitiesForScreensFontsAndLevels) {
  // Worked out by hand: rows = H div fh, columns = d * (W div fh), statics = H div (fh * (10
  // div d)), maxLength = length * rows; capacity 6000 columns, lengths up to 6000.
  const SetupCase cases[] = {
      {"1024x768 auto, d1", {1024, 768}, "Fixedsys", 0, 1, 1, 12, 64, 85, 6, 64},
      {"1024x768 auto, d5", {1024, 768}, "Fixedsys", 0, 5, 1, 12, 64, 425, 32, 64},
      {"1024x768 auto, d4 (statics as d5)", {1024, 768}, "Fixedsys", 0, 4, 2, 12, 64, 340, 32, 128},
      {"1920x1080 defaults", {1920, 1080}, "Fixedsys", 13, 1, 1, 13, 83, 147, 8, 83},
      {"1920x1080 densest", {1920, 1080}, "Fixedsys", 5, 5, 5, 5, 216, 1920, 108, 1080},
      {"399 wide auto: height 5", {399, 300}, "Courier New", 0, 2, 3, 5, 60, 158, 12, 180},
      {"height 3 raised to 5", {640, 480}, "Fixedsys", 3, 3, 4, 5, 96, 384, 32, 384},
      {"3840x2160 d3 l2", {3840, 2160}, "Fixedsys", 13, 3, 2, 13, 166, 885, 55, 332},
      {"proportional, 800x600", {800, 600}, "MS Sans Serif", 13, 2, 1, 13, 46, 122, 9, 46},
      {"6400 wide: columns clamped", {6400, 100}, "Fixedsys", 5, 5, 1, 5, 20, 6000, 10, 20},
      {"6400 high: lengths clamped", {200, 6400}, "Fixedsys", 5, 1, 5, 5, 1280, 40, 128, 5995},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.name);
    RainSettings r;
    r.fontName = c.font;
    r.size = c.size;
    r.density = c.density;
    r.length = c.length;
    RainRun run(r, c.screen);
    GlyphField& s = run.field();
    EXPECT_EQ(s.fontHeight, c.fontHeight);
    EXPECT_EQ(s.rowCount, c.rows);
    EXPECT_EQ(s.columnCount, c.columns);
    EXPECT_EQ(s.staticCount, c.statics);
    EXPECT_EQ(s.maxLength, c.maxLength);

    // The slot pitch is the widest glyph's advance at the row pitch.
    Canvas& canvas = run.rain().canvas();
    EXPECT_EQ(canvas.font.height, c.fontHeight);
    int widest = 0;
    for (int code = 0; code < 256; ++code) {
      const char text = static_cast<char>(code);
      widest = std::max(widest, canvas.textWidth({&text, 1}));
    }
    EXPECT_EQ(s.glyphWidth, widest);
    EXPECT_EQ(s.slotCount, c.screen.width / widest);

    for (int i = 1; i <= s.columnCount; ++i) {
      const int length = s.columnLength[i];
      ASSERT_GE(length, 6);
      ASSERT_LE(length, s.maxLength + 5);
      ASSERT_LE(length, 6000);
      ASSERT_EQ(s.columnX[i] % s.glyphWidth, 0);
      ASSERT_LT(s.columnX[i], s.slotCount * s.glyphWidth);
      // From L + rows - 1 rows above the top edge down to the top row.
      ASSERT_LE(s.headY[i], 0);
      ASSERT_GE(s.headY[i], -(s.rowCount + length - 1) * s.fontHeight);
      ASSERT_EQ(s.headY[i] % s.fontHeight, 0);
      ASSERT_EQ(s.prevHead[i], s.columnSymbols[i][0]);
      if (length >= 8) {
        ASSERT_GE(s.glowIndex[i], 2);
        ASSERT_LE(s.glowIndex[i], length - 6);
      }
    }
    for (int i = 1; i <= s.staticCount; ++i) {
      ASSERT_EQ(s.staticX[i] % s.glyphWidth, 0);
      ASSERT_LT(s.staticX[i], s.slotCount * s.glyphWidth);
      ASSERT_EQ(s.staticY[i] % s.fontHeight, 0);
      ASSERT_LT(s.staticY[i], s.rowCount * s.fontHeight);
    }
    EXPECT_EQ(run.form().session.phase(), SaverSession::Phase::Running);
  }
}

TEST(CodeRainSetup, StaticGlyphsClampedToTheCapacity) {
  // Density 10 (divisor 10 div 10 = 1) on a 30010-pixel-high screen asks for 6002 static
  // glyphs. The file's levels may be limited to 1..5 on loading, so the density goes in directly.
  RainSettings r;
  r.size = 5;
  RainRun run(r, {100, 30010}, 1, RainRaster::Path::Fast, [](Settings& s) { s.intensity = 10; });
  GlyphField& s = run.field();
  EXPECT_EQ(s.staticCount, 6000);
  EXPECT_EQ(s.columnCount, 10 * (100 / 5));
  run.frames(3);  // frames over the full arrays stay inside them
  EXPECT_TRUE(run.fixture.window.errorBoxes.empty());
}

TEST(CodeRainSetup, ColoursFromTheFontAndWindowColours) {
  RainSettings r;
  r.font = rgb(200, 100, 50);
  r.back = rgb(255, 255, 255);
  RainRun run(r, {640, 480});
  GlyphField& s = run.field();
  EXPECT_EQ(s.glowColor, rgb(254, 127, 63));
  const Color fades[] = {rgb(211, 131, 91), rgb(222, 162, 132), rgb(233, 193, 173), rgb(244, 224, 214),
                         rgb(255, 255, 255)};
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(run.rain().fadeColors[j], fades[j - 1]) << j;

  RainRun defaults(RainSettings{}, {640, 480});
  EXPECT_EQ(defaults.field().glowColor, rgb(0, 254, 0));
  const int greens[] = {103, 78, 53, 28, 3};
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(defaults.rain().fadeColors[j], rgb(0, greens[j - 1], 0)) << j;
}

TEST(CodeRainSetup, ShortColumnsAndTheirGlowRows) {
  // One row of height 13 and length setting 1: maxLength 1, every column has length 6, and
  // its glow lands outside the one body row. Two rows: lengths 6 or 7; length 7 glows on 2.
  RainSettings r;
  RainRun one(r, {1300, 13});
  GlyphField& s1 = one.field();
  ASSERT_EQ(s1.columnCount, 100);
  for (int i = 1; i <= s1.columnCount; ++i) {
    ASSERT_EQ(s1.columnLength[i], 6);
    ASSERT_NE(s1.glowIndex[i], 1) << i;
  }
  RainRun two(r, {1300, 26});
  GlyphField& s2 = two.field();
  int sevens = 0;
  for (int i = 1; i <= s2.columnCount; ++i)
    if (s2.columnLength[i] == 7) {
      ++sevens;
      ASSERT_EQ(s2.glowIndex[i], 2);
    }
  EXPECT_GT(sevens, 0);
}

// ---------------------------------------------------------------------------------------
// Frames

// One glyph as a cell shows it, drawn on its own: each write in order over the window colour.
struct Write {
  uint8_t code;
  Color colour;
};

// Compares the window's cell at (x, y) with the writes rendered on a blank cell of their own.
::testing::AssertionResult cellShows(RainRun& run, int x, int y, const std::vector<Write>& writes) {
  const Bitmap& surface = run.surface();
  Canvas& bc = run.rain().canvas();
  GlyphField& s = run.field();
  Bitmap ref(s.glyphWidth, s.fontHeight);
  Canvas& rc = ref.canvas();
  rc.font = bc.font;
  rc.brushColor = run.run().windowColor;
  rc.fillRect(0, 0, ref.width(), ref.height());
  for (const Write& w : writes) {
    rc.font.color = w.colour;
    const char text = static_cast<char>(w.code);
    rc.textOut(0, 0, {&text, 1});
  }
  for (int dy = 0; dy < ref.height(); ++dy)
    for (int dx = 0; dx < ref.width(); ++dx) {
      if (x + dx >= surface.width() || y + dy < 0 || y + dy >= surface.height()) continue;
      if (bc.pixel(x + dx, y + dy) != rc.pixel(dx, dy))
        return ::testing::AssertionFailure()
               << "cell (" << x << "," << y << ") pixel (" << dx << "," << dy << "): " << std::hex
               << bc.pixel(x + dx, y + dy) << " instead of " << rc.pixel(dx, dy);
    }
  return ::testing::AssertionSuccess();
}

struct ColumnSnapshot {
  int32_t headY;
  int length;
  int x;
  uint16_t glow;
  uint8_t prevHead;
  std::vector<uint8_t> glyphs;
};

ColumnSnapshot snapshot(GlyphField& s, int i) {
  const int length = s.columnLength[i];
  return {s.headY[i],    length,
          s.columnX[i],  s.glowIndex[i],
          s.prevHead[i], std::vector<uint8_t>(s.columnSymbols[i], s.columnSymbols[i] + length + 1)};
}

// A single column on a screen three slots wide, no static glyphs: every cell of a frame is
// known from the column's state before and after the frame. Checks each visible cell, and
// counts what kind of cell it checked.
void checkSingleColumnFrames(const RainSettings& settings, Size screen, int frames, Color glow,
                             const Color (&fades)[5], std::map<std::string, int>& checked) {
  RainRun run(settings, screen, 5);
  GlyphField& s = run.field();
  ASSERT_EQ(s.columnCount, 1);
  ASSERT_EQ(s.staticCount, 0);
  const int fh = s.fontHeight, speed = settings.speed;
  for (int f = 0; f < frames; ++f) {
    const ColumnSnapshot before = snapshot(s, 1);
    run.frames(1);
    const ColumnSnapshot after = snapshot(s, 1);
    if (after.headY != before.headY + fh * speed) continue;  // restarted: other checks
    const int L = before.length;
    // The glyphs drawn are the ones the advance then moved up by one index; the last one is
    // only known when no renewal replaced the glyphs before drawing.
    const bool renewed =
        !std::equal(before.glyphs.begin(), before.glyphs.end() - 1, after.glyphs.begin() + 1);
    auto drawn = [&](int k) { return after.glyphs[k + 1]; };

    std::map<int, std::vector<Write>> cells;  // by y: the writes in drawing order
    std::map<int, std::string> kind;
    std::map<int, bool> unknown;
    auto add = [&](int64_t y, std::optional<Write> w, const std::string& what) {
      if (y < -9 || y >= screen.height) return;
      if (w)
        cells[static_cast<int>(y)].push_back(*w);
      else
        unknown[static_cast<int>(y)] = true;
      kind[static_cast<int>(y)] = what;
    };
    add(after.headY - fh * speed, Write{before.prevHead, rgb(0, 0, 0)}, "previous head");
    add(after.headY, Write{drawn(0), settings.head}, "head");
    for (int j = 1; j <= L - 5; ++j) {
      const int64_t y = after.headY - int64_t{j} * fh;
      if (j < before.glow)
        add(y, Write{drawn(j), settings.font}, "body");
      else if (j == before.glow && y >= -9 && y < screen.height)
        add(y, Write{drawn(j), glow}, "glow");
      else
        add(y, std::nullopt, "body after the glow");
    }
    for (int j = 1; j <= 5; ++j) {
      const int k = L - 5 + j;
      const std::optional<Write> w =
          k < L ? std::optional<Write>(Write{drawn(k), fades[j - 1]})
                : (renewed ? std::nullopt : std::optional<Write>(Write{before.glyphs[k], fades[j - 1]}));
      add(after.headY - int64_t{k} * fh, w, "fade " + std::to_string(j));
    }
    for (int y = (screen.height - 1) / fh * fh; y >= -fh; y -= fh) {
      for (int slot = 0; slot * s.glyphWidth < screen.width; ++slot) {
        const int x = slot * s.glyphWidth;
        const bool inColumn = x == after.x && (cells.count(y) || unknown.count(y));
        if (inColumn && unknown.count(y)) continue;
        const std::vector<Write> none;
        ASSERT_TRUE(cellShows(run, x, y, inColumn ? cells[y] : none))
            << "frame " << f << ", " << (inColumn ? kind[y] : "background");
        if (y >= 0) ++checked[inColumn ? kind[y] : "background"];
      }
    }
  }
}

TEST(CodeRainFrame, CellsOfAColumnShowHeadBodyGlowFadesAndBackground) {
  // 30x190 with font height 20: one column, nine rows, no static glyphs; lengths 6..14.
  RainSettings r;
  r.size = 20;
  const Color fades[5] = {rgb(0, 103, 0), rgb(0, 78, 0), rgb(0, 53, 0), rgb(0, 28, 0), rgb(0, 3, 0)};
  std::map<std::string, int> checked;
  checkSingleColumnFrames(r, {30, 190}, 150, rgb(0, 254, 0), fades, checked);
  for (const char* what :
       {"head", "body", "glow", "fade 1", "fade 2", "fade 3", "fade 4", "fade 5", "background"})
    EXPECT_GT(checked[what], 0) << "no " << what << " cell was checked";
}

TEST(CodeRainFrame, PreviousHeadShowsBesideNarrowerGlyphsAtHigherSpeed) {
  // A proportional font, speed 2 and a grey window: the black glyph where the head stood is
  // covered by a glyph drawn later in the same cell, except where that one is narrower.
  RainSettings r;
  r.fontName = "MS Sans Serif";
  r.style = 0;
  r.size = 13;
  r.speed = 2;
  r.font = rgb(0, 128, 0);
  r.back = rgb(128, 128, 128);
  const Color fades[5] = {rgb(25, 128, 25), rgb(50, 128, 50), rgb(75, 128, 75), rgb(100, 128, 100),
                          rgb(125, 128, 125)};
  std::map<std::string, int> checked;
  checkSingleColumnFrames(r, {20, 120}, 150, rgb(0, 254, 0), fades, checked);
  EXPECT_GT(checked["body"], 0);
  EXPECT_GT(checked["head"], 0);

  // And somewhere the black shows: a pixel of the window set to black by the previous head.
  RainRun run(r, {20, 120}, 5);
  bool blackSeen = false;
  for (int f = 0; f < 150 && !blackSeen; ++f) {
    run.frames(1);
    Canvas& c = run.form().canvas();
    for (int y = 0; y < 120 && !blackSeen; ++y)
      for (int x = 0; x < 20; ++x) blackSeen = blackSeen || c.pixel(x, y) == rgb(0, 0, 0);
  }
  EXPECT_TRUE(blackSeen);
}

TEST(CodeRainFrame, StaticGlyphsFlickerAndJump) {
  // Statics are drawn last, in half the packed font colour: RGB(0,255,0) gives RGB(128,127,0).
  // A static that jumped leaves its old cell blank unless another static sits there now.
  RainSettings r;
  r.size = 20;
  r.density = 5;
  r.font = rgb(0, 255, 0);
  RainRun run(r, {200, 400}, 9);
  GlyphField& s = run.field();
  ASSERT_EQ(s.staticCount, 10);
  int jumps = 0, changes = 0;
  for (int f = 0; f < 60; ++f) {
    std::vector<std::pair<int, int>> oldCells;
    std::vector<uint8_t> oldCodes;
    for (int i = 1; i <= s.staticCount; ++i) {
      oldCells.emplace_back(s.staticX[i], s.staticY[i]);
      oldCodes.push_back(s.staticSymbol[i]);
    }
    run.frames(1);
    auto occupied = [&](int x, int y, int from) {
      for (int j = from; j <= s.staticCount; ++j)
        if (s.staticX[j] == x && s.staticY[j] == y) return true;
      return false;
    };
    for (int i = 1; i <= s.staticCount; ++i) {
      const int x = s.staticX[i], y = s.staticY[i];
      if (!occupied(x, y, i + 1)) {
        ASSERT_TRUE(cellShows(run, x, y, {Write{s.staticSymbol[i], rgb(128, 127, 0)}})) << "static " << i;
      }
      const auto [ox, oy] = oldCells[i - 1];
      if (ox != x || oy != y) {
        ++jumps;
        if (!occupied(ox, oy, 1)) {
          ASSERT_TRUE(cellShows(run, ox, oy, {})) << "old cell of static " << i;
        }
      } else if (oldCodes[i - 1] != s.staticSymbol[i]) {
        ++changes;
      }
    }
  }
  EXPECT_GT(jumps, 0);
  EXPECT_GT(changes, 0);
}

TEST(CodeRainFrame, ColumnRestartsOnlyWhenStrictlyBelowTheBottom) {
  // One column on a 30 x 400 screen at row pitch 20: 20 rows, 3 slots of 10 pixels, lengths
  // random(20) + 6. The column's length is set to 12.
  // The restart's numbers come in the order renewal, height (with the old length), slot,
  // length, glow row. Worked out by hand from the seed set before the frame:
  //   seed 0: random(16) = 0, so 13 glyphs are renewed; then random(32) = 1, random(3) = 0,
  //           random(20) = 18, random(17) = 6;
  //   seed 2: random(16) = 1, no renewal; random(32) = 22, random(3) = 1, random(20) = 6,
  //           random(5) = 0.
  struct Case {
    uint32_t seed;
    int32_t headY;
    int x, length;
    uint16_t glow;
  };
  const Case cases[] = {{0, -20, 0, 24, 8}, {2, -440, 10, 12, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    RainSettings r;
    r.size = 20;
    r.speed = 2;
    RainRun run(r, {30, 400}, 4);
    GlyphField& s = run.field();
    ASSERT_EQ(s.columnCount, 1);
    ASSERT_EQ(s.glyphWidth, 10);
    const int fh = 20, L = 12, speed = 2;
    s.columnLength[1] = L;
    // After the fall, headY - fh * (L + speed) equals the screen height: one more frame.
    s.headY[1] = 400 + fh * L;
    run.frames(1);
    ASSERT_EQ(s.headY[1], 400 + fh * (L + speed));

    // Then it exceeds it: the column starts again above the screen.
    run.random().seed = c.seed;
    const std::vector<uint8_t> upper(s.columnSymbols[1] + L + 1, s.columnSymbols[1] + 6001);
    run.frames(1);
    EXPECT_EQ(s.headY[1], c.headY);
    EXPECT_EQ(s.columnX[1], c.x);
    EXPECT_EQ(s.columnLength[1], c.length);
    EXPECT_EQ(s.glowIndex[1], c.glow);  // its row lies far above the screen: no wander yet
    // No renewal on restart: the indices above the old length keep what they held, moved up
    // by one index by the advance.
    if (c.length > L + 1) {
      EXPECT_EQ(s.columnSymbols[1][L + 2], upper[0]);
    }
  }
}

TEST(CodeRainFrame, RowsAreVisibleFromNineAboveTheTopToTheLastPixelRow) {
  // A visible glow row draws one random number for its wander; an invisible one draws none.
  // The glow sits on the last body row, so no other row can glow after it.
  struct Case {
    int size, height, glowY;
    bool visible;
  };
  const Case cases[] = {{9, 91, -9, true}, {5, 91, -10, false}, {9, 91, 90, true}, {10, 100, 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "font " << c.size << ", glow row at y = " << c.glowY);
    RainSettings r;
    r.size = c.size;
    RainRun run(r, {c.size, c.height}, 2);
    GlyphField& s = run.field();
    ASSERT_EQ(s.fontHeight, c.size);
    const int L = 12, glow = L - 5;
    s.columnCount = 1;
    s.staticCount = 0;
    s.columnLength[1] = L;
    s.glowIndex[1] = glow;
    s.headY[1] = c.glowY + glow * c.size - c.size;  // the frame's fall brings it to glowY + 7 rows

    Random replay = run.random();
    if (replay.next(16) == 0)
      for (int k = 0; k <= L; ++k) replay.next(256);
    if (c.visible) replay.next(10);  // the wander
    replay.next(256);                // the new head glyph
    run.frames(1);
    ASSERT_EQ(s.headY[1], c.glowY + glow * c.size);  // not restarted
    EXPECT_EQ(run.random().seed, replay.seed);
  }
}

TEST(CodeRainFrame, GlowWandersAndCanGlowOnSeveralRowsInARow) {
  // One column, body rows 1..7 all visible, glow on row 3. Each glowing row draws r: r <= 3
  // moves the glow one row up (the next row glows too), r >= 4 one row down (the run ends).
  int longRuns = 0, downSteps = 0;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RainSettings r;
    r.size = 20;
    RainRun run(r, {30, 190}, seed);
    GlyphField& s = run.field();
    const int L = 12, fh = 20;
    s.columnLength[1] = L;
    s.glowIndex[1] = 3;
    s.headY[1] = 160 - fh;  // after the fall the head is at 160, rows 1..7 at 140..20

    Random replay = run.random();
    if (replay.next(16) == 0)
      for (int k = 0; k <= L; ++k) replay.next(256);
    std::vector<bool> glows(L - 5 + 1, false);
    int glow = 3;
    for (int j = 1; j <= L - 5; ++j)
      if (glow == j) {
        glows[j] = true;
        const int rnd = replay.next(10);
        if (rnd <= 3 && glow < L - 5) ++glow;
        if (rnd >= 4 && glow > 1) --glow;
      }
    run.frames(1);
    ASSERT_EQ(s.headY[1], 160);
    EXPECT_EQ(s.glowIndex[1], glow);
    int run_length = 0;
    for (int j = 1; j <= L - 5; ++j) {
      const Color colour = glows[j] ? rgb(0, 254, 0) : rgb(0, 128, 0);
      ASSERT_TRUE(cellShows(run, s.columnX[1], 160 - j * fh, {Write{s.columnSymbols[1][j + 1], colour}}))
          << j;
      run_length += glows[j];
    }
    longRuns += run_length >= 2;
    downSteps += glow == 2;
  }
  EXPECT_GT(longRuns, 0);
  EXPECT_GT(downSteps, 0);
}

TEST(CodeRainFrame, SameSeedSameFramesOtherSeedOtherFrames) {
  RainSettings r;
  r.density = 3;
  r.speed = 2;
  RainRun a(r, {640, 480}, 1234), b(r, {640, 480}, 1234), c(r, {640, 480}, 1235);
  for (int f = 0; f < 40; ++f) {
    a.frames(1);
    b.frames(1);
    c.frames(1);
  }
  EXPECT_TRUE(samePixels(a.surface(), b.surface()));
  EXPECT_FALSE(samePixels(a.surface(), c.surface()));
}

TEST(CodeRainFrame, EveryFrameReachesTheWindow) {
  RainRun run(RainSettings{}, {640, 480});
  const int before = run.fixture.window.invalidations;
  run.frames(10);
  EXPECT_EQ(run.fixture.window.invalidations - before, 10);
}

}  // namespace
}  // namespace veltra::test
