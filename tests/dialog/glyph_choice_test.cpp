// The glyph controls: shown from the second settings file, the preview following each change,
// SAVE writing that file only, DEFAULT resetting them, the hint saying what cannot be drawn.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "settings/settings_file.h"

namespace veltra::test {
namespace {

std::vector<Color> pixelsOf(Bitmap& b) {
  std::vector<Color> out;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) out.push_back(b.canvas().pixel(x, y));
  return out;
}

TEST(DialogGlyphs, ShowTheSecondFileAndTheTextOpensForTheCustomSetOnly) {
  DialogFixture f;
  f.dir.write("VeltraTarnith.ini", "glyphs=katakana\nglyphs_mirrored=1\nglyphs_text=NEO\n");
  f.openDefault();
  EXPECT_TRUE(f.d.glyphSetBox.visible && f.d.glyphsMirrored.visible && f.d.glyphsText.visible);
  EXPECT_EQ(f.d.glyphSetBox.kind(), GlyphSetKind::Katakana);
  EXPECT_TRUE(f.d.glyphsMirrored.checked());
  EXPECT_EQ(f.d.glyphsText.text(), "NEO");
  EXPECT_FALSE(f.d.glyphsText.enabled);
  f.d.glyphSetBox.setKind(GlyphSetKind::Custom);
  EXPECT_TRUE(f.d.glyphsText.enabled);
  f.d.glyphSetBox.setKind(GlyphSetKind::Digits);
  EXPECT_FALSE(f.d.glyphsText.enabled);
}

// Each change redraws the preview at once, in the chosen set.
TEST(DialogGlyphs, ThePreviewFollowsEachChange) {
  DialogFixture f;
  f.openDefault();
  // The same random sequence each time: only the glyphs differ.
  auto redrawnAfter = [&](const std::function<void()>& change) {
    f.d.preview.random.seed = 0;
    change();
    return pixelsOf(f.d.bkImage);
  };
  const auto classic = redrawnAfter([] {});
  const auto binary = redrawnAfter([&] { f.d.glyphSetBox.setKind(GlyphSetKind::Binary); });
  EXPECT_NE(binary, classic);
  const auto mirrored = redrawnAfter([&] { f.d.glyphsMirrored.click(); });
  EXPECT_NE(mirrored, binary);
  f.d.glyphSetBox.setKind(GlyphSetKind::Custom);
  const auto custom = redrawnAfter([&] { f.d.glyphsText.setText("WAKE UP"); });
  const auto other = redrawnAfter([&] { f.d.glyphsText.setText("wake up"); });
  EXPECT_NE(custom, other);
}

TEST(DialogGlyphs, SaveWritesTheSecondFileAndDefaultResetsThem) {
  DialogFixture f;
  f.dir.write("VeltraTarnith.ini", "# mine\n");
  f.openDefault();
  f.d.glyphSetBox.setKind(GlyphSetKind::Custom);
  f.d.glyphsText.setText("WAKE\nUP\t\x01");  // pasted with a line end: kept as one line
  f.d.glyphsMirrored.click();
  f.d.applyButtonClick();
  EXPECT_TRUE(f.window.errorBoxes.empty());
  EXPECT_EQ(f.dir.read("VeltraTarnith.ini"),
            "# mine\nglyphs=custom\nglyphs_mirrored=1\nglyphs_text=WAKEUP\n");
  EXPECT_EQ(f.settingsText(), defaultSettingsText()) << "VeltraTarnith.dat gained something";
  f.d.defaultButtonClick();
  EXPECT_EQ(f.d.glyphSetBox.kind(), GlyphSetKind::Classic);
  EXPECT_FALSE(f.d.glyphsMirrored.checked());
  EXPECT_EQ(f.d.glyphsText.text(), "");
  f.d.applyButtonClick();
  EXPECT_EQ(f.dir.read("VeltraTarnith.ini"), "# mine\nglyphs=classic\nglyphs_mirrored=0\nglyphs_text=\n");
}

// A set no installed face has, or a text with nothing to show: the hint says the classic set
// is drawn; a set that can be drawn: the plain hint again.
TEST(DialogGlyphs, TheHintSaysWhenTheClassicSetIsDrawnInstead) {
  DialogFixture f;
  f.openDefault();
  f.d.glyphSetBox.setKind(GlyphSetKind::Custom);
  f.d.glyphsText.setText("A\xF3\xB0\x80\x80");  // U+F0000: in no installed face
  EXPECT_NE(f.d.glyphSetBox.hint.find("no installed font"), std::string::npos) << f.d.glyphSetBox.hint;
  f.d.glyphsText.setText("   ");
  EXPECT_NE(f.d.glyphSetBox.hint.find("no character to show"), std::string::npos) << f.d.glyphSetBox.hint;
  f.d.glyphSetBox.setKind(GlyphSetKind::Katakana);
  EXPECT_EQ(f.d.glyphSetBox.hint, GlyphSetBox::kHint);
}

}  // namespace
}  // namespace veltra::test
