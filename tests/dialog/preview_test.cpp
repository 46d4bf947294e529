// The live preview: its field counts and colours worked out by hand, and twin forms that
// draw the same frame from the same point of the random sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "dialog/builtin_pictures.h"
#include "dialog_fixture.h"

namespace veltra::test {
namespace {

struct Look {
  bool slideShow = false;
  bool solid = false;
  int density = 0;  // bar positions 0..4
  int length = 0;
  Color head = rgb(255, 255, 255);
  Color font = rgb(0, 128, 0);
  Color back = rgb(0, 0, 0);
  int fontHeight = 13;  // the font dialog's height
  bool autoSize = false;
};

// A form whose dialog controls hold a look, without a settings file: the preview reads
// nothing else.
struct PreviewForm {
  DialogFixture f;
  DialogModel& d = f.d;
  PreviewState& s = f.d.preview;

  void apply(const Look& setup) {
    drawSamplePhoto(d.samplePhoto);
    f.s.font = Font{"Fixedsys", setup.fontHeight, kBold, 0};
    f.s.autoFontSize = setup.autoSize;
    d.firstSymbColorShape.fill = setup.head;
    d.fontColorShape.fill = setup.font;
    d.backColorShape.fill = setup.back;
    if (setup.slideShow) {
      d.veltraShowRadio.setChecked(true);
      d.solid.setChecked(setup.solid);
    } else {
      d.veltraScreenRadio.setChecked(true);
    }
    d.dopIntensivityBar.setPosition(setup.density);
    d.dopXtensivityBar.setPosition(setup.length);
  }
  // Draws the look from a known point of the random sequence.
  void draw(const Look& setup, uint32_t seed = 12345u) {
    apply(setup);
    s.random.seed = seed;
    f.d.customization();
  }
  Color at(int x, int y) const { return fromNative(d.bkImage.row(y)[x]); }
  // Whether some pixel of rows [top, bottom) satisfies `test`.
  template <typename Test>
  bool anyInRows(int top, int bottom, Test test) const {
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 400; ++x)
        if (test(at(x, y))) return true;
    return false;
  }
  template <typename Test>
  bool allInRows(int top, int bottom, Test test) const {
    return !anyInRows(top, bottom, [&](Color c) { return !test(c); });
  }
};

// What a glyph of colour (0, g, 0) over black can leave: green alone, at most g.
auto greenUpTo(int g) {
  return [g](Color c) { return redOf(c) == 0 && blueOf(c) == 0 && greenOf(c) <= g; };
}

TEST(Preview, FieldCountsFollowTheBarsAndTheHeight) {
  struct Case {
    Look look;
    int columns, maxLength, statics;
  };
  const Case cases[] = {
      // 400 div 13 = 30 slots, 300 div 13 = 23 rows, 300 div (13 * (10 div 1)) = 2 statics.
      {Look{}, 30, 23, 2},
      // density 5: 5 * 30 columns, 300 div (13 * 2) = 11 statics; length 3: 3 * 23.
      {Look{.density = 4, .length = 2}, 150, 69, 11},
      // 400 div 9 = 44; 300 div 9 = 33; 300 div (9 * (10 div 3)) = 11.
      {Look{.density = 2, .length = 4, .fontHeight = -9}, 132, 165, 11},
      // The show's normal layout has 190 rows of field, the solid one 300; no statics drawn.
      {Look{.slideShow = true, .density = 3, .length = 1}, 120, 28, -1},
      {Look{.slideShow = true, .solid = true, .density = 3, .length = 1}, 120, 46, -1},
      // Automatic size: 1024 div 80 = 12 on the test window's screen; 400 div 12 = 33.
      {Look{.autoSize = true}, 33, 25, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "density " << c.look.density << " length " << c.look.length
                                    << " height " << c.look.fontHeight << (c.look.slideShow ? " show" : ""));
    PreviewForm p;
    p.draw(c.look);
    EXPECT_EQ(p.s.columnCount, c.columns);
    EXPECT_EQ(p.s.maxLength, c.maxLength);
    if (c.statics >= 0) {
      EXPECT_EQ(p.s.staticCount, c.statics);
    }
  }
}

TEST(Preview, AutomaticSizeIsAtLeastFivePixels) {
  PreviewForm p;
  p.f.window.screen = {300, 200};  // 300 div 80 = 3, raised to 5: 400 div 5 columns
  p.draw(Look{.autoSize = true});
  EXPECT_EQ(p.s.columnCount, 80);
}

// Twin runs: two forms drawing the same look from the same point of the sequence give the
// same frame and leave their generators alike; every look is checked this way.
TEST(Preview, TwinFormsDrawTheSameFrameFromTheSameSeed) {
  const Look looks[] = {
      Look{},
      Look{.density = 4, .length = 2, .font = rgb(200, 100, 50), .back = rgb(10, 20, 200)},
      Look{.slideShow = true, .density = 3, .length = 1},
      Look{.slideShow = true, .solid = true, .font = rgb(0, 0, 90), .fontHeight = 8},
  };
  for (const Look& look : looks) {
    PreviewForm a, b;
    a.draw(look, 777u);
    b.draw(look, 777u);
    EXPECT_EQ(a.s.random.seed, b.s.random.seed);
    EXPECT_TRUE(samePixels(a.d.bkImage, b.d.bkImage));
    b.draw(look, 778u);
    EXPECT_FALSE(samePixels(a.d.bkImage, b.d.bkImage));
  }
}

// --- Cells against colours worked out by hand.

TEST(Preview, NormalLayoutDrawsOnlyOverThePictureBandAndTintsIt) {
  PreviewForm p;
  // The head in the font colour, so every untinted glyph is green over black.
  p.draw(Look{.slideShow = true, .density = 4, .length = 4, .head = rgb(0, 128, 0), .fontHeight = 5});
  EXPECT_TRUE(p.allInRows(0, 56, [](Color c) { return c == 0; }));
  EXPECT_TRUE(p.allInRows(240, 304, [](Color c) { return c == 0; }));
  // Over the sample's bright sky the green is scaled up past the font's own 128.
  EXPECT_TRUE(p.anyInRows(56, 240, [](Color c) { return greenOf(c) > 128; }));
}

TEST(Preview, SolidLayoutTintsRows60To240AndRowsBelowThePictureReadWhite) {
  PreviewForm p;
  p.draw(Look{
      .slideShow = true, .solid = true, .density = 4, .length = 4, .head = rgb(0, 128, 0), .fontHeight = 5});
  // Glyphs above row 60 and below row 240 keep the font colour (their 5-row cells end before
  // the next band starts).
  EXPECT_TRUE(p.allInRows(0, 60, greenUpTo(128)));
  EXPECT_TRUE(p.allInRows(246, 304, greenUpTo(128)));
  // Rows 235..240 sample picture rows 180..185: outside the picture every channel reads 255,
  // so the green font (0, 128, 0) is scaled by 255 * 100 div 128 = 199 percent: (0, 254, 0).
  EXPECT_TRUE(p.anyInRows(235, 245, [](Color c) { return c == rgb(0, 254, 0); }));
  EXPECT_TRUE(p.anyInRows(60, 235, [](Color c) { return greenOf(c) > 128; }));
}

TEST(Preview, BlackFontColourTintsEveryGlyphBlack) {
  PreviewForm p;
  p.draw(Look{.slideShow = true,
              .solid = true,
              .density = 2,
              .head = rgb(0, 0, 0),
              .font = rgb(0, 0, 0),
              .back = rgb(0, 0, 80)});
  // Black glyphs over the blue background: nothing but darker blue, and some full black.
  EXPECT_TRUE(
      p.allInRows(0, 304, [](Color c) { return redOf(c) == 0 && greenOf(c) == 0 && blueOf(c) <= 80; }));
  EXPECT_TRUE(p.anyInRows(0, 304, [](Color c) { return c == 0; }));
}

TEST(Preview, StaticGlyphsHalveThePackedFontColour) {
  PreviewForm p;
  p.draw(Look{.density = 4, .font = rgb(0, 255, 0)});
  ASSERT_GT(p.s.staticCount, 0);
  // (0, 255, 0) is 0xFF00; halved as one integer 0x7F80: red 128, green 127. No other glyph
  // of this look has red without blue.
  EXPECT_TRUE(p.anyInRows(0, 304, [](Color c) { return c == rgb(128, 127, 0); }));
}

TEST(Preview, TailFadesTowardTheBackground) {
  PreviewForm p;
  // Font and head in pure green over pure blue: the head and body glyphs blend green into
  // blue, but only the fade steps (0, 103, 50) .. (0, 3, 250) mix the two at full coverage.
  p.draw(Look{
      .density = 4, .length = 4, .head = rgb(0, 255, 0), .font = rgb(0, 128, 0), .back = rgb(0, 0, 250)});
  for (const Color fade : {rgb(0, 78, 100), rgb(0, 53, 150), rgb(0, 28, 200)})
    EXPECT_TRUE(p.anyInRows(0, 304, [fade](Color c) { return c == fade; })) << std::hex << fade;
}

TEST(Preview, FontTallerThanThePreviewLeavesOnlyTheBackground) {
  PreviewForm p;
  const Look setup{.back = rgb(9, 8, 7), .fontHeight = 401};
  p.apply(setup);
  const uint32_t seed = p.s.random.seed;
  p.d.customization();
  EXPECT_EQ(p.s.columnCount, 0);
  EXPECT_EQ(p.s.staticCount, 0);
  EXPECT_EQ(p.s.random.seed, seed);
  EXPECT_TRUE(p.allInRows(0, 304, [](Color c) { return c == rgb(9, 8, 7); }));
}

TEST(Preview, FontTallerThanTheFieldGivesColumnsOfLengthSix) {
  PreviewForm p;
  p.draw(Look{.density = 2, .fontHeight = -301});
  // 300 div 301 = 0 rows: no length beyond the minimum; 3 * (400 div 301) columns.
  EXPECT_EQ(p.s.maxLength, 0);
  ASSERT_EQ(p.s.columnCount, 3);
  for (const PreviewColumn& column : p.s.columns) EXPECT_EQ(column.length, 6);
}

TEST(Preview, EveryRedrawShowsNewColumns) {
  PreviewForm p;
  p.apply(Look{});
  p.d.customization();
  const std::vector<Pixel> first(p.d.bkImage.nativeData(), p.d.bkImage.nativeData() + 400 * 304);
  p.d.customization();
  const std::vector<Pixel> second(p.d.bkImage.nativeData(), p.d.bkImage.nativeData() + 400 * 304);
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace veltra::test
