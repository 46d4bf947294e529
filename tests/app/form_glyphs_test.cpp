// The glyph set a saver run draws with: chosen in the second settings file or, for one run,
// on the command line; VeltraTarnith.dat never changes for it.
#include <gtest/gtest.h>

#include "settings/settings_file.h"
#include "test_support.h"

namespace veltra {
namespace {

using test::FormFixture;

TEST(FormGlyphs, TheSecondFileChoosesTheSetAndTheRunLeavesBothFilesAsTheyWere) {
  const struct {
    const char* name;
    std::string ini;
    GlyphSetKind kind;
    bool mirrored;
    std::string said;  // on stderr
  } cases[] = {
      {"no second file: classic", "", GlyphSetKind::Classic, false, ""},
      {"katakana mirrored", "glyphs=katakana\nglyphs_mirrored=1\n", GlyphSetKind::Katakana, true, ""},
      {"a custom text", "glyphs=custom\nglyphs_text=01 TRINITY\n", GlyphSetKind::Custom, false, ""},
      {"a damaged line: named, the default kept", "glyphs=dna\nglyphs_mirrored=1\n", GlyphSetKind::Classic,
       true, "VeltraTarnith.ini, line 1: glyphs: \"dna\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FormFixture f;
    f.form->writeDefaultSettings();
    if (!c.ini.empty()) f.dir.write("VeltraTarnith.ini", c.ini);
    testing::internal::CaptureStderr();
    f.start(true);
    const std::string said = testing::internal::GetCapturedStderr();
    if (!c.said.empty()) {
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    EXPECT_EQ(f.form->run.settings.extensions.glyphs.kind, c.kind);
    const GlyphSet want = glyphSetFor({c.kind, c.mirrored, "01 TRINITY"});
    EXPECT_EQ(f.form->run.glyphs.characters, want.characters);
    EXPECT_EQ(f.form->run.glyphs.mirrored, want.mirrored);
    f.form->Close();
    EXPECT_EQ(f.dir.read("VeltraTarnith.dat"), defaultSettingsText());
    if (!c.ini.empty()) {
      EXPECT_EQ(f.dir.read("VeltraTarnith.ini"), c.ini);
    }
  }
}

TEST(FormGlyphs, ACustomTextWithNothingToShowDrawsClassicAndSaysSo) {
  FormFixture f;
  f.form->writeDefaultSettings();
  f.dir.write("VeltraTarnith.ini", "glyphs=custom\nglyphs_text= \xC2\xA0 \xE3\x80\x80\n");
  testing::internal::CaptureStderr();
  f.start(true);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("no character to show"), std::string::npos) << said;
  EXPECT_EQ(f.form->run.glyphs.characters, defaultGlyphSet().characters);
}

// The command line's choice holds for the run, over the file's, and is written nowhere.
TEST(FormGlyphs, TheRunsOwnChoiceTakesThePlaceOfTheFilesAndIsNotWritten) {
  FormFixture f;
  f.form->writeDefaultSettings();
  f.dir.write("VeltraTarnith.ini", "glyphs=katakana\n");
  f.form->glyphsForThisRun = GlyphsForRun{GlyphSetKind::Binary, ""};
  f.start(true);
  EXPECT_EQ(f.form->run.glyphs.characters, glyphSetFor({GlyphSetKind::Binary, false, ""}).characters);
  // The slide show's restart reads the files again: the run's choice still holds.
  f.form->loadSettings();
  EXPECT_EQ(f.form->run.glyphs.name, "binary");
  f.form->Close();
  EXPECT_EQ(f.dir.read("VeltraTarnith.ini"), "glyphs=katakana\n");
  EXPECT_EQ(f.dir.read("VeltraTarnith.dat"), defaultSettingsText());
}

}  // namespace
}  // namespace veltra
