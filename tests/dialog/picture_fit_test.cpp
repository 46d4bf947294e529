// The picture-size box: shown from the second settings file, enabled with the other picture
// controls, written by SAVE to that file only, reset by DEFAULT.
#include <gtest/gtest.h>

#include <filesystem>

#include "dialog_fixture.h"
#include "settings/settings_file.h"

namespace veltra::test {
namespace {

namespace fs = std::filesystem;

// Each test builds its own DialogFixture, drives the dialog through clicks and button handlers,
// then compares the box's state or the text of VeltraTarnith.ini in the fixture's directory. Where
// a test needs that file, it puts it there before the dialog opens, because the box takes its
// first state from it. defaultDat gives the text the first settings file must still hold after a
// save.
std::string defaultDat() { return defaultSettingsText(); }

TEST(DialogPictureFit, ShowsTheSecondFileAndIsEnabledWithThePictureControls) {
  for (const bool fit : {false, true}) {
    SCOPED_TRACE(fit);
    DialogFixture f;
    // The pass with fit false writes no file, so it also shows that a missing file leaves the box
    // unticked.
    if (fit) f.dir.write("VeltraTarnith.ini", "picture_size=fit\n");
    const std::string picture = f.file("p.bmp");
    f.open({"1 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1", "endMusic", picture,
            "endPictures"});
    EXPECT_TRUE(f.d.fitPictures.visible);
    EXPECT_TRUE(f.d.fitPictures.enabled);
    EXPECT_EQ(f.d.fitPictures.checked(), fit);
    f.d.veltraScreenRadio.click();
    EXPECT_FALSE(f.d.fitPictures.enabled);
    EXPECT_EQ(f.d.fitPictures.checked(), fit) << "the choice is kept while code emulation is chosen";
    f.d.veltraShowRadio.click();
    EXPECT_TRUE(f.d.fitPictures.enabled);
  }
  DialogFixture f;
  f.openDefault();
  EXPECT_TRUE(f.d.fitPictures.visible);
  EXPECT_FALSE(f.d.fitPictures.enabled);  // code emulation
  EXPECT_FALSE(f.d.fitPictures.checked());
}

TEST(DialogPictureFit, SaveWritesTheSecondFileAndLeavesTheFirstAsItWas) {
  DialogFixture f;
  f.dir.write("VeltraTarnith.ini", "# mine\nglyph_set=later\n");
  f.openDefault();
  // The defaults open in code emulation, where the box is disabled, so the show is chosen before
  // the box is clicked.
  f.d.veltraShowRadio.click();
  f.d.fitPictures.click();
  f.d.applyButtonClick();
  EXPECT_TRUE(f.window.errorBoxes.empty());
  // The user's comment and the unrelated key survive, and the new key goes after them.
  EXPECT_EQ(f.dir.read("VeltraTarnith.ini"), "# mine\nglyph_set=later\npicture_size=fit\n");
  EXPECT_EQ(f.settingsText(), defaultDat()) << "VeltraTarnith.dat gained something";
  f.d.fitPictures.click();
  f.d.applyButtonClick();
  // The second save changes the value on its existing line. Unticking writes "own" and does not
  // drop the key.
  EXPECT_EQ(f.dir.read("VeltraTarnith.ini"), "# mine\nglyph_set=later\npicture_size=own\n");
}

TEST(DialogPictureFit, DefaultUnticksItAndSaveThenWritesTheDefault) {
  DialogFixture f;
  f.dir.write("VeltraTarnith.ini", "picture_size=fit\n");
  f.openDefault();
  // Without a ticked start, the check after DEFAULT would pass even if the button did nothing.
  ASSERT_TRUE(f.d.fitPictures.checked());
  f.d.defaultButtonClick();
  EXPECT_FALSE(f.d.fitPictures.checked());
  EXPECT_EQ(f.dir.read("VeltraTarnith.ini"), "picture_size=fit\n") << "DEFAULT wrote the file";
  f.d.applyButtonClick();
  // The file already exists here, so the default value is written out, whereas the next test
  // expects no file to be created.
  EXPECT_EQ(f.dir.read("VeltraTarnith.ini"), "picture_size=own\n");
}

TEST(DialogPictureFit, WithoutTheSecondFileSavingTheDefaultsMakesNone) {
  DialogFixture f;
  f.openDefault();
  f.d.applyButtonClick();
  EXPECT_FALSE(fs::exists(f.dir.path() / "VeltraTarnith.ini"));
}

TEST(DialogPictureFit, SecondFileThatCannotBeReplacedIsReportedAndKept) {
  DialogFixture f;
  // A directory under the file's name can be neither read as settings nor replaced by a file.
  fs::create_directory(f.dir.path() / "VeltraTarnith.ini");
  f.openDefault();
  EXPECT_TRUE(f.window.errorBoxes.empty()) << "a second file that cannot be read is no error at start";
  f.d.veltraShowRadio.click();
  f.d.fitPictures.click();
  // The failure of the save has to surface as a single error box, with the path on its second
  // line.
  f.d.guarded([&] { f.d.applyButtonClick(); });
  ASSERT_EQ(f.window.errorBoxes.size(), 1u);
  EXPECT_EQ(f.window.errorBoxes[0], "File access denied\n" + (f.dir.path() / "VeltraTarnith.ini").string());
  EXPECT_TRUE(fs::is_directory(f.dir.path() / "VeltraTarnith.ini"));
}

}  // namespace
}  // namespace veltra::test
