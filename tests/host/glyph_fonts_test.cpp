// Fonts by coverage: a set other than the classic one is drawn in a face that has every one
// of its characters; where no face has them, in the classic set, said once, never as boxes.
#include <gtest/gtest.h>

#include "host/bitmap.h"
#include "host/glyph_set.h"

namespace veltra {
namespace {

std::vector<uint8_t> inkOf(const Glyph& g) { return g.coverage; }

TEST(GlyphFonts, ASetTheNamedFaceLacksIsDrawnInAFaceThatHasItAll) {
  FontEngine& fonts = FontEngine::instance();
  // DejaVu Sans Mono has no katakana; IPAGothic (fonts-ipafont-gothic) has them all.
  const Font named{"DejaVu Sans Mono", 16, kBold, 0};
  const GlyphSet katakana = glyphSetFor({GlyphSetKind::Katakana, false, ""});
  const RenderedGlyphs& chosen = fonts.glyphs(named, katakana);
  EXPECT_FALSE(chosen.classicInstead);
  const Font ipa{"IPAGothic", 16, kBold, 0};
  const RenderedGlyphs& inIpa = fonts.glyphs(ipa, katakana);
  for (int code = 1; code < 256; ++code) {
    ASSERT_FALSE(chosen.glyphs[code].coverage.empty()) << "no ink (a box would have some): code " << code;
    ASSERT_EQ(inkOf(chosen.glyphs[code]), inkOf(inIpa.glyphs[code])) << code;
  }
}

TEST(GlyphFonts, ASetTheNamedFaceHasIsDrawnInThatFace) {
  FontEngine& fonts = FontEngine::instance();
  for (const char* face : {"DejaVu Sans Mono", "Liberation Mono"}) {
    SCOPED_TRACE(face);
    const Font font{face, 15, kRegular, 0};
    const RenderedGlyphs& classic = fonts.glyphs(font, defaultGlyphSet());
    const RenderedGlyphs& hex = fonts.glyphs(font, glyphSetFor({GlyphSetKind::Hex, false, ""}));
    EXPECT_FALSE(hex.classicInstead);
    EXPECT_EQ(hex.cellHeight, classic.cellHeight);
    // Hex code 1 is '0', code 16 is 'F': the face's own glyphs.
    EXPECT_EQ(inkOf(hex.glyphs[1]), inkOf(classic.glyphs['0']));
    EXPECT_EQ(inkOf(hex.glyphs[16]), inkOf(classic.glyphs['F']));
  }
}

// A character no installed face has: the classic set instead, the same glyphs the classic
// set has there (mirrored if asked), said once on stderr.
TEST(GlyphFonts, ASetNoFaceHasIsDrawnAsTheClassicSetAndSaidOnce) {
  FontEngine& fonts = FontEngine::instance();
  // U+F0000 is private use: no Debian font puts a glyph there.
  const GlyphSet nobodys = glyphSetFor({GlyphSetKind::Custom, false, "A\xF3\xB0\x80\x80"});
  ASSERT_EQ(nobodys.characters[2], U'\U000F0000');
  const Font font{"Fixedsys", 14, kRegular, 0};
  testing::internal::CaptureStderr();
  const RenderedGlyphs& drawn = fonts.glyphs(font, nobodys);
  const RenderedGlyphs& larger = fonts.glyphs(Font{"Fixedsys", 20, kRegular, 0}, nobodys);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, FontEngine::uncoveredNote(nobodys) + "\n") << "said once, for both sizes";
  EXPECT_TRUE(drawn.classicInstead);
  EXPECT_TRUE(larger.classicInstead);
  const RenderedGlyphs& classic = fonts.glyphs(font, defaultGlyphSet());
  for (int code = 0; code < 256; ++code) {
    ASSERT_EQ(drawn.glyphs[code].advance, classic.glyphs[code].advance) << code;
    ASSERT_EQ(inkOf(drawn.glyphs[code]), inkOf(classic.glyphs[code])) << code;
  }
  GlyphSet mirrored = nobodys;
  mirrored.mirrored = true;
  const RenderedGlyphs& flipped = fonts.glyphs(font, mirrored);
  EXPECT_TRUE(flipped.classicInstead);
  EXPECT_NE(inkOf(flipped.glyphs['F']), inkOf(classic.glyphs['F']));
}

// The slot pitch follows the set's widest glyph: the widest-glyph search over the codes finds
// it, and code 0 (what the dialog measures) is as wide.
TEST(GlyphFonts, ThePitchFollowsTheWidestGlyphOfTheSet) {
  Bitmap probe(1, 1);
  Canvas& c = probe.canvas();
  c.font = Font{"Fixedsys", 16, kRegular, 0};
  // Full-width katakana next to ASCII letters.
  const GlyphSet wide = glyphSetFor({GlyphSetKind::Custom, false, "ab\xE3\x83\x9E\xE3\x83\x88"});
  c.setGlyphSet(wide);
  int widest = 0;
  for (int code = 1; code < 256; ++code) widest = std::max(widest, c.glyphWidth(static_cast<uint8_t>(code)));
  EXPECT_GT(widest, c.glyphWidth(1));  // the full-width ones are wider than 'a'
  EXPECT_EQ(c.glyphWidth(0), widest);
  EXPECT_FALSE(c.renderedGlyphs().classicInstead);
}

}  // namespace
}  // namespace veltra
