// The dialog as it opens: every control loaded from the settings file.
#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace veltra::test {
namespace {

// The first fields are written into a settings file; the rest are what the controls must show
// after loading it. Text and counts are given separately so that flags and lists can disagree.
struct StartCase {
  const char* name;
  std::string line1;
  std::string size;    // line 3
  std::string levels;  // line 7
  int musicFiles;
  int pictureFiles;
  // Expected:
  bool slideShow;
  bool solidTicked;
  bool muzonTicked;
  bool autoSize;
  int bars[3];
};

// Makes googletest name the case in its messages instead of dumping the bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class DialogStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(DialogStart, ControlsShowTheLoadedSettings) {
  const StartCase& c = GetParam();
  DialogFixture f;
  std::vector<std::string> music, pictures;
  // The index in each name makes the entries distinct, so a list shown in the wrong order would
  // fail the checks below.
  for (int i = 0; i < c.musicFiles; ++i) music.push_back(f.file("music/track" + std::to_string(i) + ".mp3"));
  for (int i = 0; i < c.pictureFiles; ++i)
    pictures.push_back(f.file("pics/picture" + std::to_string(i) + ".jpg"));
  // The seven fixed lines come first. The lists follow, each closed by its own marker, which must
  // be present even when the list has no entries.
  std::vector<std::string> lines = {c.line1, "Fixedsys", c.size, "255 255 255", "0 128 0", "0 0 0", c.levels};
  lines.insert(lines.end(), music.begin(), music.end());
  lines.emplace_back("endMusic");
  lines.insert(lines.end(), pictures.begin(), pictures.end());
  lines.emplace_back("endPictures");
  f.open(lines);
  const DialogControls& d = f.d;
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector. Stopping here keeps a failed load from causing a run of misleading failures below.
  ASSERT_TRUE(f.window.errorBoxes.empty()) << f.window.errorBoxes.front();

  EXPECT_EQ(d.veltraShowRadio.checked(), c.slideShow);
  EXPECT_EQ(d.veltraScreenRadio.checked(), !c.slideShow);
  EXPECT_EQ(d.solid.checked(), c.solidTicked);
  // The element type is spelled out because the controls are of different classes and a plain
  // braced list of their addresses has no common type to deduce.
  for (const Control* picture : std::initializer_list<const Control*>{
           &d.visPicturesBox, &d.solid, &d.filesButton, &d.fileDeleteButton, &d.fileClearButton})
    EXPECT_EQ(picture->enabled, c.slideShow);
  EXPECT_EQ(d.muzon.checked(), c.muzonTicked);
  for (const Control* musical : std::initializer_list<const Control*>{
           &d.visMusicBox, &d.muzonFileButton, &d.muzonDeleteButton, &d.muzonClearButton})
    EXPECT_EQ(musical->enabled, c.muzonTicked);
  EXPECT_EQ(d.autoFontBox.checked(), c.autoSize);
  EXPECT_EQ(f.s.autoFontSize, c.autoSize);
  EXPECT_EQ(d.dopIntensivityBar.position(), c.bars[0]);
  EXPECT_EQ(d.dopXtensivityBar.position(), c.bars[1]);
  EXPECT_EQ(d.dopSpeedBar.position(), c.bars[2]);

  // The visible lists name the files, entry for entry.
  ASSERT_EQ(d.visMusicBox.items.size(), music.size());
  // Only the file name is shown, while the stored entry keeps the whole path. The size check above
  // must end the test on a mismatch, or the index could run past the shown items.
  for (size_t i = 0; i < music.size(); ++i)
    EXPECT_EQ(d.visMusicBox.items[i], "track" + std::to_string(i) + ".mp3");
  ASSERT_EQ(d.visPicturesBox.items.size(), pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i)
    EXPECT_EQ(d.visPicturesBox.items[i], "picture" + std::to_string(i) + ".jpg");
  // count leaves out the end marker: a list of three pictures followed by endPictures counts 3.
  EXPECT_EQ(f.s.picturesBox.count, c.pictureFiles);
  EXPECT_EQ(f.s.musicBox.count, c.musicFiles);

  // Everything the dialog needs is shown; the highlighted about picture is not.
  for (const Control* shown : std::initializer_list<const Control*>{
           &d.veltraScreenRadio, &d.veltraShowRadio, &d.visPicturesBox, &d.filesPanel, &d.solid, &d.Bevel1,
           &d.visMusicBox, &d.muzonPanel, &d.muzon, &d.applyButton, &d.defaultButton, &d.aboutImage1,
           &d.bkImageControl, &d.intensivityBox, &d.xtensivityBox, &d.speedBox, &d.colorsBox, &d.fontPanel})
    EXPECT_TRUE(shown->visible);
  EXPECT_FALSE(d.aboutImage2.visible);
}

// The three flags of the first string are slide show, solid and music; the two numbers of the
// second are font size and style.
INSTANTIATE_TEST_SUITE_P(
    Settings, DialogStart,
    ::testing::Values(
        StartCase{"defaults", "0 0 0", "13 1", "1 1 1", 0, 0, false, false, false, false, {0, 0, 0}},
        StartCase{"slideShowSolid", "1 1 0", "13 1", "2 3 4", 0, 2, true, true, false, false, {1, 2, 3}},
        StartCase{"slideShowNotSolid", "1 0 0", "13 1", "5 5 5", 0, 3, true, false, false, false, {4, 4, 4}},
        // Solid without the slide show stays unticked: the code-emulation handler unticks it.
        StartCase{
            "solidWithoutSlideShow", "0 1 0", "13 1", "1 1 1", 0, 1, false, false, false, false, {0, 0, 0}},
        StartCase{"musicOn", "0 0 1", "13 1", "1 1 1", 2, 0, false, false, true, false, {0, 0, 0}},
        // The flags were set at load even though the lists turned out empty.
        StartCase{"flagsWithEmptyLists", "1 0 1", "13 1", "1 1 1", 0, 0, true, false, true, false, {0, 0, 0}},
        StartCase{"automaticSize", "0 0 0", "0 1", "1 1 1", 0, 0, false, false, false, true, {0, 0, 0}},
        // Levels outside 1..5 stand at the nearest end of their bars.
        StartCase{"levelsClamped", "0 0 0", "13 1", "0 9 3", 0, 0, false, false, false, false, {0, 4, 2}}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(DialogStartFont, FontDialogKeepsTheLoadedFontWithAPositiveHeight) {
  DialogFixture f;
  // Every value differs from the defaults, so a field that was not loaded cannot pass by chance.
  // In "17 3" the 3 is bold and italic together.
  f.open({"0 0 0", "Courier New", "17 3", "1 2 3", "4 5 6", "7 8 9", "1 1 1", "endMusic", "endPictures"});
  EXPECT_EQ(f.s.font.name, "Courier New");
  EXPECT_EQ(f.s.font.height, 17);
  EXPECT_EQ(f.s.font.style, kBoldItalic);
  EXPECT_EQ(f.form->run.settings.font.name, "Courier New");
  EXPECT_EQ(f.d.firstSymbColorShape.fill, rgb(1, 2, 3));
  EXPECT_EQ(f.d.fontColorShape.fill, rgb(4, 5, 6));
  EXPECT_EQ(f.d.backColorShape.fill, rgb(7, 8, 9));
  EXPECT_EQ(f.s.fontColor, rgb(4, 5, 6));
  // The colour dialog starts from the font colour, not from one of the other two swatches.
  EXPECT_EQ(f.d.colorDialogColor, rgb(4, 5, 6));
}

TEST(DialogStartFont, AutomaticSizeKeepsTheDesignHeightOfTheFontDialog) {
  DialogFixture f;
  // In "0 1" the 0 switches the automatic size on, and the 1 is the style.
  f.open({"0 0 0", "Fixedsys", "0 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1", "endMusic", "endPictures"});
  // Size 0 changes no height: the form's design font (-11) is copied, made positive.
  EXPECT_EQ(f.s.font.height, 11);
  EXPECT_TRUE(f.s.autoFontSize);
}

TEST(DialogStartList, LongListsAreShownWhole) {
  DialogFixture f;
  std::vector<std::string> pictures;
  const std::string path = f.file("one.bmp");
  // The same path is repeated on purpose: duplicates are entries of their own and must not be
  // merged.
  for (int i = 0; i < 300; ++i) pictures.push_back(path);
  f.openDefault({}, pictures);
  EXPECT_EQ(f.d.visPicturesBox.items.size(), 300u);
  EXPECT_EQ(f.s.picturesBox.count, 300);
}

TEST(DialogStartPreview, TwoFreshDialogsDrawTheSameFirstPreview) {
  // The fixture lives inside the lambda, so each call starts with a new dialog and a new clock,
  // and nothing of the first run carries over to the second.
  auto firstPreview = [](Color* background) {
    DialogFixture f;
    f.openDefault();
    f.clock.fastForwardBy(5);  // the phase timer's first tick
    *background = f.d.backColorShape.fill;
    // Copied out because the bitmap goes away with the fixture on return. The range covers 304
    // rows of 400 pixels lying one after the other.
    std::vector<Pixel> pixels(f.d.bkImage.nativeData(), f.d.bkImage.nativeData() + 400 * 304);
    return pixels;
  };
  // Both runs write their background here. They open the same defaults, so the value left by the
  // second serves for the pixels of the first as well.
  Color back = 0;
  const std::vector<Pixel> a = firstPreview(&back);
  const std::vector<Pixel> b = firstPreview(&back);
  EXPECT_EQ(a, b);
  // Not an empty frame: glyphs were drawn.
  EXPECT_TRUE(std::any_of(a.begin(), a.end(), [back](Pixel p) { return p != toNative(back); }));
}

}  // namespace
}  // namespace veltra::test
