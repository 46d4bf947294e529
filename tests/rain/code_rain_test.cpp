// The code rain: the set-up's quantities against values worked out by hand, a run's frames
// through the form, and single frames on the rain's own stage with each cell's colour
// written out.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "rain_fixture.h"
#include "rain_stage.h"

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

    EXPECT_EQ(run.rain().canvas().font.height, c.fontHeight);
    EXPECT_EQ(s.slotCount, c.screen.width / s.glyphWidth);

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

TEST(CodeRainSetup, SlotPitchIsTheAdvanceOfTheFacesWidestGlyph) {
  // From the faces' tables: a cell of height h is the face's ascender plus descender, so an
  // advance of a units is a * h / (ascender + descender) pixels, rounded. Fixedsys is DejaVu
  // Sans Mono (every glyph 1233 units, 1901 + 483): 5.2 at 10, 6.2 at 12, 6.7 at 13, 10.3 at
  // 20; Courier New is Liberation Mono (every glyph 1229 units, 1705 + 615): 6.9 at 13. At
  // height 5 (an em of 4.3 pixels) the hinted advance of both is 2 where the scaled one is
  // 2.6 (measured). MS Sans Serif is Liberation Sans, whose widest code page 437 glyph is the
  // peseta sign (2240 units, 1854 + 434): 12.7 at 13, 19.6 at 20. Ties keep the first code,
  // so only the widest advance matters.
  struct Case {
    const char* font;
    int size, glyphWidth;
  };
  const Case cases[] = {{"Fixedsys", 5, 2},     {"Fixedsys", 10, 5},       {"Fixedsys", 12, 6},
                        {"Fixedsys", 13, 7},    {"Fixedsys", 20, 10},      {"Courier New", 5, 2},
                        {"Courier New", 13, 7}, {"MS Sans Serif", 13, 13}, {"MS Sans Serif", 20, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.font << " at " << c.size);
    RainSettings r;
    r.fontName = c.font;
    r.size = c.size;
    RainRun run(r, {640, 480});
    EXPECT_EQ(run.field().fontHeight, c.size);
    EXPECT_EQ(run.field().glyphWidth, c.glyphWidth);
    EXPECT_EQ(run.field().slotCount, 640 / c.glyphWidth);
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
// Frames of runs through the form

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

// ---------------------------------------------------------------------------------------
// Frames on the rain's own stage: one column set up by hand on a surface two slots wide, one
// frame, and the colour each cell must show written out.

// Every pixel of the cell at (x, y) inside the surface is `colour`.
::testing::AssertionResult cellIs(RainStage& stage, int x, int y, Color colour) {
  const GlyphField& s = stage.field();
  for (int dy = 0; dy < s.fontHeight; ++dy)
    for (int dx = 0; dx < s.glyphWidth; ++dx) {
      if (x + dx >= stage.surface.width() || y + dy < 0 || y + dy >= stage.surface.height()) continue;
      const Color got = stage.pixel(x + dx, y + dy);
      if (got != colour)
        return ::testing::AssertionFailure()
               << "pixel (" << dx << "," << dy << ") of the cell at (" << x << "," << y << "): " << std::hex
               << got << " instead of " << colour;
    }
  return ::testing::AssertionSuccess();
}

// The default green rain on a dark grey window, 10 x 100 at row pitch 10: ten rows, two slots
// of 5 pixels, and no static glyph. The colours, worked out by hand from font (0, 128, 0)
// and window (40, 40, 40): the fades step by (40 - 0) div 5 = 8 and (40 - 128) div 5 = -17.
constexpr Color kGrey = rgb(40, 40, 40);
constexpr Color kWhite = rgb(255, 255, 255), kGreen = rgb(0, 128, 0), kGlow = rgb(0, 254, 0);
constexpr Color kFade[5] = {rgb(8, 111, 8), rgb(16, 94, 16), rgb(24, 77, 24), rgb(32, 60, 32),
                            rgb(40, 43, 40)};

TEST(CodeRainFrame, OneColumnCellByCell) {
  // Length 8: body rows 1..3, fades on rows 4..8. After the fall the head stands at y = 80,
  // row j at 80 - 10 j; the previous head's cell (70) is drawn black, then covered by row 1.
  // Every glyph is a full block, so each cell shows its colour whole.
  // The sequence: random(16) first (0 would renew the glyphs), then random(10) for each
  // glowing row (0..3: the glow moves away from the head, 4..9: toward it), then the new
  // head glyph. Seed 2 gives 1, 6: the glow on row 2 steps back to 1. Seed 4 gives 2, 3, 2:
  // row 2 glows and moves the glow to row 3, which glows too and keeps it (the last body row).
  struct Case {
    const char* name;
    uint32_t seed;
    uint16_t glow, glowAfter;
    Color rows[10];  // y = 0, 10, ..., 90
  };
  const Case cases[] = {
      {"glow on row 2, back to 1",
       2,
       2,
       1,
       {kFade[4], kFade[3], kFade[2], kFade[1], kFade[0], kGreen, kGlow, kGreen, kWhite, kGrey}},
      {"glow on rows 2 and 3",
       4,
       2,
       3,
       {kFade[4], kFade[3], kFade[2], kFade[1], kFade[0], kGlow, kGlow, kGreen, kWhite, kGrey}},
      {"glow on row 3, back to 2",
       2,
       3,
       2,
       {kFade[4], kFade[3], kFade[2], kFade[1], kFade[0], kGlow, kGreen, kGreen, kWhite, kGrey}},
      {"glow beyond the body: none",
       2,
       6,
       6,
       {kFade[4], kFade[3], kFade[2], kFade[1], kFade[0], kGreen, kGreen, kGreen, kWhite, kGrey}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RainStage stage(stageSettings(), {10, 100}, kGrey);
    ASSERT_EQ(stage.field().glyphWidth, 5);
    stage.oneColumn(0, 80, 8, c.glow, std::vector<uint8_t>(9, kBlock));
    stage.frame(c.seed);
    ASSERT_EQ(stage.field().headY[1], 80);
    for (int row = 0; row < 10; ++row) {
      EXPECT_TRUE(cellIs(stage, 0, 10 * row, c.rows[row])) << "row at y = " << 10 * row;
      EXPECT_TRUE(cellIs(stage, 5, 10 * row, kGrey)) << "the empty slot at y = " << 10 * row;
    }
    EXPECT_EQ(stage.field().glowIndex[1], c.glowAfter);
  }
}

TEST(CodeRainFrame, EachGlyphGoesToItsRowAndMovesDownOneRowAFrame) {
  // Blocks and blanks (shown as the window) in the column, length 8, glow beyond the body.
  // Frame 1 draws glyph j on row j; then the glyphs move one index on, and the head takes a
  // new glyph. Seeds 2 and 3 give 1 (no renewal), then the new head glyphs 176 and 133.
  RainStage stage(stageSettings(), {10, 100}, kGrey);
  const uint8_t B = kBlock, _ = kBlank;
  stage.oneColumn(0, 70, 8, 40, {B, _, B, B, _, _, B, _, B});
  stage.frame(2);
  // Head at 70, body rows 1..3 at 60..40, fades at 30..0 (fade 5, at -10, is off the top).
  const Color first[10] = {kGrey, kFade[2], kGrey, kGrey, kGreen, kGreen, kGrey, kWhite, kGrey, kGrey};
  for (int row = 0; row < 10; ++row)
    EXPECT_TRUE(cellIs(stage, 0, 10 * row, first[row])) << "frame 1, y = " << 10 * row;
  const std::vector<uint8_t> moved = {176, B, _, B, B, _, _, B, _};
  EXPECT_EQ(std::vector<uint8_t>(stage.field().columnSymbols[1], stage.field().columnSymbols[1] + 9), moved);
  EXPECT_EQ(stage.field().prevHead[1], B);

  stage.field().columnSymbols[1][0] = B;  // a head that shows its colour
  stage.frame(3);
  // Head at 80, its previous cell (70) covered by row 1.
  const Color second[10] = {kGrey, kFade[3], kGrey, kGrey, kFade[0], kGreen, kGrey, kGreen, kWhite, kGrey};
  for (int row = 0; row < 10; ++row)
    EXPECT_TRUE(cellIs(stage, 0, 10 * row, second[row])) << "frame 2, y = " << 10 * row;
  EXPECT_EQ(stage.field().columnSymbols[1][0], 133);
}

TEST(CodeRainFrame, ARenewalGivesTheColumnNewGlyphsBeforeItIsDrawn) {
  // Seed 32: random(16) = 0, so the nine glyphs of a length-8 column are drawn anew, 148,
  // 202, 116, 8, 96, 76, 229, 21, 109; then the glow's roll (6) and the new head glyph, 138.
  // After the advance the column holds 138 and the first eight renewed codes.
  RainStage stage(stageSettings(), {10, 100}, kGrey);
  stage.oneColumn(0, 80, 8, 2, std::vector<uint8_t>(9, kBlock));
  stage.frame(32);
  const std::vector<uint8_t> want = {138, 148, 202, 116, 8, 96, 76, 229, 21};
  EXPECT_EQ(std::vector<uint8_t>(stage.field().columnSymbols[1], stage.field().columnSymbols[1] + 9), want);
  EXPECT_EQ(stage.field().glowIndex[1], 1);
  EXPECT_FALSE(cellIs(stage, 0, 80, kWhite)) << "the head shows code 148, not the old block";
}

TEST(CodeRainFrame, PreviousHeadShowsBesideANarrowerGlyph) {
  // MS Sans Serif is Liberation Sans (bold): at cell height 20 the full block advances 1451 *
  // 20 / 2288 = 12.7, hinted 13 pixels, its ink ending inside the 13th; a blank (space) 569 *
  // 20 / 2288 = 5. At speed 2 the previous head's cell is that of row 2, drawn black first and
  // then covered by row 2's blank, 5 pixels wide: the black shows on pixels 5..11 (its top
  // pixel row, 120, is the block's blended edge).
  Settings settings = stageSettings();
  settings.font.name = "MS Sans Serif";
  settings.font.height = 20;
  settings.speed = 2;
  const Color grey = rgb(128, 128, 128);
  // The slot pitch is the widest glyph's (the peseta sign, code 158): 20 pixels.
  RainStage stage(settings, {40, 200}, grey, 158);
  ASSERT_EQ(stage.field().glyphWidth, 20);
  std::vector<uint8_t> glyphs(13, kBlank);
  glyphs[0] = kBlock;
  stage.oneColumn(0, 160, 12, 40, glyphs);
  stage.frame(2);
  for (int y = 121; y < 140; ++y) {
    for (int x = 0; x < 5; ++x) ASSERT_EQ(stage.pixel(x, y), grey) << x << "," << y;
    for (int x = 5; x < 12; ++x) ASSERT_EQ(stage.pixel(x, y), rgb(0, 0, 0)) << x << "," << y;
    for (int x = 13; x < 40; ++x) ASSERT_EQ(stage.pixel(x, y), grey) << x << "," << y;
  }
  for (int x = 0; x < 12; ++x) EXPECT_EQ(stage.pixel(x, 170), rgb(255, 255, 255)) << "the head";
}

TEST(CodeRainFrame, ColumnRestartsOnlyWhenStrictlyBelowTheBottom) {
  // One column on a 15 x 200 surface at row pitch 10: 20 rows, 3 slots of 5 pixels, lengths
  // random(20) + 6. Length 12: fades on rows 8..12. At speed 1 a restart one row late shows;
  // at speed 2, one that forgets the speed.
  // The restart's numbers come in the order renewal, height (with the old length), slot,
  // length, glow row. Worked out by hand from the seed set before the frame:
  //   seed 0: random(16) = 0, so 13 glyphs are renewed; then random(32) = 1, random(3) = 0,
  //           random(20) = 18, random(17) = 6;
  //   seed 2: random(16) = 1, no renewal; random(32) = 22, random(3) = 1, random(20) = 6,
  //           random(5) = 0.
  struct Case {
    uint32_t seed;
    int speed;
    int32_t headY;
    int x, length;
    uint16_t glow;
  };
  const Case cases[] = {{0, 2, -10, 0, 24, 8}, {2, 1, -220, 5, 12, 2}, {2, 2, -220, 5, 12, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", speed " << c.speed);
    Settings settings = stageSettings();
    settings.speed = static_cast<uint8_t>(c.speed);
    RainStage stage(settings, {15, 200}, kGrey);
    GlyphField& s = stage.field();
    ASSERT_EQ(s.glyphWidth, 5);
    ASSERT_EQ(s.rowCount, 20);
    const int fh = 10, L = 12, speed = c.speed;
    // The last two fades on the two bottom rows: fade 4 at 190, fade 5 at 180.
    stage.oneColumn(5, 300, L, 40, std::vector<uint8_t>(L + 1, kBlock));
    stage.frame(2);
    for (int y = 0; y < 200; y += fh)
      for (int x = 0; x < 15; x += 5) {
        const Color want = x != 5 ? kGrey : y == 190 ? kFade[3] : y == 180 ? kFade[4] : kGrey;
        ASSERT_TRUE(cellIs(stage, x, y, want)) << "y = " << y << ", x = " << x;
      }
    // Some frames on, headY - fh * (L + speed) equals the surface's height: no restart yet.
    const int32_t last = 200 + fh * (L + speed);
    for (int f = 0; f < 3 && s.headY[1] > 0 && s.headY[1] < last; ++f) stage.frame(2);
    ASSERT_EQ(s.headY[1], last);

    // Then it exceeds it: the column starts again above the surface, which shows the window.
    const std::vector<uint8_t> upper(s.columnSymbols[1] + L + 1, s.columnSymbols[1] + 6001);
    stage.frame(c.seed);
    EXPECT_EQ(s.headY[1], c.headY);
    EXPECT_EQ(s.columnX[1], c.x);
    EXPECT_EQ(s.columnLength[1], c.length);
    EXPECT_EQ(s.glowIndex[1], c.glow);  // its row lies far above the surface: no wander yet
    for (int y = 0; y < 200; y += fh)
      for (int x = 0; x < 15; x += 5) ASSERT_TRUE(cellIs(stage, x, y, kGrey)) << "y = " << y << ", x = " << x;
    // No renewal on restart: the indices above the old length keep what they held, moved up
    // by one index by the advance.
    if (c.length > L + 1) {
      EXPECT_EQ(s.columnSymbols[1][L + 2], upper[0]);
    }
  }
}

TEST(CodeRainFrame, RowsAreVisibleFromNineAboveTheTopToTheLastPixelRow) {
  // A glow on the last body row (7 of length 12) that is drawn wanders: seed 2 gives 1 (no
  // renewal), then 6, one row toward the head. A glow row out of sight stays where it is.
  // A cell 9 above the top shows its last pixel row on row 0; one on the last pixel row of
  // the surface shows its first there.
  struct Case {
    int glowY;
    uint16_t glowAfter;
    int shownRow;  // the surface's pixel row the glow shows on, -1 for none
  };
  const Case cases[] = {{-9, 6, 0}, {-10, 7, -1}, {99, 6, 99}, {100, 7, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "glow row at y = " << c.glowY);
    RainStage stage(stageSettings(), {10, 100}, kGrey);
    const int L = 12, glow = L - 5;
    stage.oneColumn(0, c.glowY + glow * 10, L, glow, std::vector<uint8_t>(L + 1, kBlock));
    stage.frame(2);
    ASSERT_EQ(stage.field().headY[1], c.glowY + glow * 10);  // not restarted
    EXPECT_EQ(stage.field().glowIndex[1], c.glowAfter);
    if (c.shownRow >= 0) {
      for (int x = 0; x < 5; ++x) EXPECT_EQ(stage.pixel(x, c.shownRow), kGlow) << x;
    }
  }

  // The head and the fades are clipped the same way: a head on the last pixel row and a last
  // fade 9 above the top each show one pixel row (length 12: fade 5 is row 12).
  struct Edge {
    const char* what;
    int32_t headY;
    int shownRow;
    Color colour;
  };
  const Edge edges[] = {{"head", 99, 99, kWhite}, {"fade 5", -9 + 12 * 10, 0, kFade[4]}};
  for (const Edge& e : edges) {
    SCOPED_TRACE(e.what);
    RainStage stage(stageSettings(), {10, 100}, kGrey);
    stage.oneColumn(0, e.headY, 12, 40, std::vector<uint8_t>(13, kBlock));
    stage.frame(2);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(stage.pixel(x, e.shownRow), e.colour) << x;
  }
}

}  // namespace
}  // namespace veltra::test
