// Glyph sets as data: the default set's characters, and the font engine and the canvas
// drawing whatever characters a set gives the codes.
#include "host/glyph_set.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/bitmap.h"
#include "test_support.h"

namespace veltra {
namespace {

TEST(GlyphSets, TheDefaultShowsTheCodesAsCodePage437WithZeroBlank) {
  const GlyphSet& cp437 = defaultGlyphSet();
  const struct {
    int code;
    char32_t shown;
  } cases[] = {{0, U' '},        {1, U'\u263A'},   {7, U'\u2022'},   {31, U'\u25BC'},
               {32, U' '},       {'A', U'A'},      {'~', U'~'},      {127, U'\u2302'},
               {128, U'\u00C7'}, {155, U'\u00A2'}, {176, U'\u2591'}, {196, U'\u2500'},
               {219, U'\u2588'}, {224, U'\u03B1'}, {254, U'\u25A0'}, {255, U'\u00A0'}};
  for (const auto& c : cases) EXPECT_EQ(cp437.characters[c.code], c.shown) << "code " << c.code;
  // The printable ASCII codes show themselves.
  for (int code = 32; code < 127; ++code) EXPECT_EQ(cp437.characters[code], char32_t(code)) << code;
}

TEST(GlyphSets, TheListStartsWithTheDefaultAndNamesEachSetOnce) {
  ASSERT_FALSE(glyphSets().empty());
  EXPECT_EQ(&glyphSets().front(), &defaultGlyphSet());
  std::set<std::string_view> names;
  for (const GlyphSet& set : glyphSets()) {
    EXPECT_FALSE(set.name.empty());
    EXPECT_TRUE(names.insert(set.name).second) << "two sets named " << set.name;
    EXPECT_EQ(findGlyphSet(set.name), &set);
  }
  EXPECT_EQ(findGlyphSet("cp437"), &defaultGlyphSet());
  EXPECT_EQ(findGlyphSet(""), nullptr);
  EXPECT_EQ(findGlyphSet("no such set"), nullptr);
}

// A set that shows the default set backwards: code c shows what code 255 - c shows there.
GlyphSet backwards() {
  GlyphSet set{"backwards", {}};
  for (int code = 0; code < 256; ++code) set.characters[code] = defaultGlyphSet().characters[255 - code];
  return set;
}

// The engine renders the characters it is given: each code of the backwards set has the
// glyph of its mirror code in the default set.
TEST(GlyphSets, TheFontEngineRendersTheCharactersOfTheSetItIsGiven) {
  const Font font{"Fixedsys", 16, kRegular, 0};
  const GlyphSet reversed = backwards();
  FontEngine& fonts = FontEngine::instance();
  const RenderedGlyphs& normal = fonts.glyphs(font, defaultGlyphSet());
  const RenderedGlyphs& mirrored = fonts.glyphs(font, reversed);
  ASSERT_NE(&normal, &mirrored);
  EXPECT_EQ(mirrored.cellHeight, normal.cellHeight);
  int inked = 0;
  for (int code = 0; code < 256; ++code) {
    const Glyph &got = mirrored.glyphs[code], &want = normal.glyphs[255 - code];
    EXPECT_EQ(got.advance, want.advance) << code;
    EXPECT_EQ(std::tie(got.left, got.top, got.width, got.rows),
              std::tie(want.left, want.top, want.width, want.rows))
        << code;
    EXPECT_EQ(got.coverage, want.coverage) << code;
    inked += !got.coverage.empty();
  }
  EXPECT_GT(inked, 200);
  // The same characters under another name are the same rendering.
  GlyphSet sameCharacters = defaultGlyphSet();
  sameCharacters.name = "copy";
  EXPECT_EQ(&fonts.glyphs(font, sameCharacters), &normal);
}

// A canvas draws its codes through its glyph set, and finds the default's glyphs again when
// the set is put back, finished cells included.
TEST(GlyphSets, ACanvasDrawsItsCodesThroughItsSet) {
  const GlyphSet reversed = backwards();
  Bitmap byDefault(24, 20), bySet(24, 20);
  for (Bitmap* b : {&byDefault, &bySet}) b->canvas().font = Font{"Fixedsys", 16, kRegular, 0};
  const Color ink = rgb(255, 255, 255), cell = rgb(0, 0, 128);
  byDefault.canvas().drawGlyph(2, 1, 'A', ink, cell);
  Canvas& c = bySet.canvas();
  c.drawGlyph(2, 1, 'A', ink, cell);
  c.drawGlyph(2, 1, 'A', ink, cell);  // a repeated pair is drawn from its finished cell
  c.setGlyphSet(reversed);
  EXPECT_EQ(&c.glyphSet(), &reversed);
  c.drawGlyph(2, 1, 255 - 'A', ink, cell);
  c.drawGlyph(2, 1, 255 - 'A', ink, cell);
  const auto pixelsOf = [](Bitmap& b) {
    std::vector<Color> out;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) out.push_back(b.canvas().pixel(x, y));
    return out;
  };
  EXPECT_EQ(pixelsOf(bySet), pixelsOf(byDefault));
  // Code 'A' of the backwards set is code 190 of the default: something else than an A.
  c.drawGlyph(2, 1, 'A', ink, cell);
  EXPECT_NE(pixelsOf(bySet), pixelsOf(byDefault));
  c.setGlyphSet(defaultGlyphSet());
  c.drawGlyph(2, 1, 'A', ink, cell);
  EXPECT_EQ(pixelsOf(bySet), pixelsOf(byDefault));
}

}  // namespace
}  // namespace veltra
