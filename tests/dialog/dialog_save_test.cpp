// SAVE writes the file from the controls; closing the window writes nothing.
#include <gtest/gtest.h>

#include <functional>

#include "dialog_fixture.h"

namespace veltra::test {
namespace {

// Each line gets its terminator, the last one too, because the settings file itself ends with
// "\r\n". An empty vector gives an empty text.
std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The expected text is one literal, so the line endings and both end markers, which are written
// even for empty lists, are compared without relying on crlf().
TEST(DialogSave, DefaultsWriteTheDefaultFileByteForByte) {
  DialogFixture f;
  f.openDefault();
  f.d.applyButtonClick();
  EXPECT_EQ(
      f.settingsText(),
      "0 0 0\r\nFixedsys\r\n13 1\r\n255 255 255\r\n0 128 0\r\n0 0 0\r\n1 1 1\r\nendMusic\r\nendPictures\r\n");
}

// The change runs on a dialog already open with one track and two pictures. settingsLines covers
// only the part before the lists; the test appends the entries and end markers itself, as
// keepLists tells it.
struct SaveCase {
  const char* name;
  std::function<void(DialogFixture&)> change;
  std::vector<std::string> settingsLines;  // the first seven lines written
  bool keepLists;                          // false: both lists were cleared
};

// googletest finds this overload through the namespace of its argument and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class DialogSaveCase : public ::testing::TestWithParam<SaveCase> {};

TEST_P(DialogSaveCase, WritesTheControlsAndTheLists) {
  const SaveCase& c = GetParam();
  DialogFixture f;
  const std::string track = f.file("music/track.mp3");
  const std::string picture1 = f.file("pictures/one.jpg"), picture2 = f.file("pictures/two.bmp");
  f.openDefault({track}, {picture1, picture2});
  c.change(f);
  // Read after the change, because the clicks and bar moves in it can redraw and so move the seed
  // on. From here to the check only SAVE runs.
  const uint32_t seed = f.d.preview.random.seed;
  f.d.applyButtonClick();
  EXPECT_EQ(f.d.preview.random.seed, seed) << "SAVE redrew the preview";
  EXPECT_TRUE(f.window.informationBoxes.empty());
  std::vector<std::string> expected = c.settingsLines;
  // Both branches expect the end markers: a cleared list still leaves its marker in the file.
  if (c.keepLists) {
    expected.insert(expected.end(), {track, "endMusic", picture1, picture2, "endPictures"});
  } else {
    expected.insert(expected.end(), {"endMusic", "endPictures"});
  }
  EXPECT_EQ(f.settingsText(), crlf(expected));
}

// The slide show is chosen first because the solid box is enabled only with it.
void everything(DialogFixture& f) {
  f.d.veltraShowRadio.click();
  f.d.solid.click();
  f.d.muzon.click();
  f.d.autoFontBox.click();
  // Bars count from 0 and the file's levels from 1, so positions 2, 4 and 1 are written as "3 5
  // 2".
  f.d.dopIntensivityBar.setPosition(2);
  f.d.dopXtensivityBar.setPosition(4);
  f.d.dopSpeedBar.setPosition(1);
  // The answers are used up in the order of the three calls below, which is also the order of the
  // file's colour lines: first symbols, font, background.
  f.services.colorAnswers = {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9)};
  f.d.firstSymbColorShapeMouseUp();
  f.d.fontColorShapeMouseUp();
  f.d.backColorShapeMouseUp();
  // With the automatic size ticked above, the height -16 does not reach the file: the size line is
  // "0 2", where 2 stands for italic.
  f.services.fontAnswers.push_back(Font{"Liberation Serif", -16, kItalic, 0});
  f.d.fontButtonClick();
}

// The last argument turns each case name into part of the test name, so the names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    States, DialogSaveCase,
    ::testing::Values(SaveCase{"everything",
                               everything,
                               {"1 1 1", "Liberation Serif", "0 2", "1 2 3", "4 5 6", "7 8 9", "3 5 2"},
                               true},
                      // Without the automatic size the height is written as a positive number.
                      SaveCase{
                          "chosenFontSize",
                          [](DialogFixture& f) {
                            f.services.fontAnswers.push_back(Font{"DejaVu Sans Mono", -16, kBoldItalic, 0});
                            f.d.fontButtonClick();
                          },
                          {"0 0 0", "DejaVu Sans Mono", "16 3", "255 255 255", "0 128 0", "0 0 0", "1 1 1"},
                          true},
                      // Slide show and music stay off with empty lists, whatever the controls show.
                      SaveCase{"emptyLists",
                               [](DialogFixture& f) {
                                 // The lists are cleared last, after both modes are on. The solid
                                 // flag does not depend on a list, so the first line is "0 1 0".
                                 f.d.veltraShowRadio.click();
                                 f.d.solid.click();
                                 f.d.muzon.click();
                                 f.d.fileClearButtonClick();
                                 f.d.muzonClearButtonClick();
                               },
                               {"0 1 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1"},
                               false},
                      // Back to code emulation: solid unticked, the picture list kept.
                      SaveCase{"backToCodeEmulation",
                               [](DialogFixture& f) {
                                 // Solid is ticked while the slide show allows it, so the 0 in the
                                 // middle of the first line comes from the switch back.
                                 f.d.veltraShowRadio.click();
                                 f.d.solid.click();
                                 f.d.veltraScreenRadio.click();
                               },
                               {"0 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1"},
                               true},
                      SaveCase{"defaultAfterEverything",
                               [](DialogFixture& f) {
                                 // DEFAULT resets the seven settings lines but leaves both lists
                                 // alone, hence keepLists is true.
                                 everything(f);
                                 f.d.defaultButtonClick();
                               },
                               {"0 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1"},
                               true}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST(DialogSave, ListEditsAreWritten) {
  DialogFixture f;
  const std::string a = f.file("a.jpg"), b = f.file("b.jpg"), c = f.file("c.jpg");
  f.openDefault({}, {a, b, c});
  f.d.veltraShowRadio.click();
  // Index 1 is b, so the deletion leaves a and c.
  f.d.visPicturesBox.itemIndex = 1;
  f.d.fileDeleteButtonClick();
  // Adding b again puts it at the end rather than in its old place, which gives a, c, b in the
  // file.
  f.services.fileAnswers.push_back({b});
  f.d.filesButtonClick();
  f.d.applyButtonClick();
  EXPECT_EQ(f.settingsText(), crlf({"1 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1",
                                    "endMusic", a, c, b, "endPictures"}));
}

TEST(DialogClose, ClosingWithoutSaveLeavesTheFileAsItWas) {
  DialogFixture f;
  const std::string picture = f.file("p.jpg");
  f.openDefault({}, {picture});
  // Taken after opening, so that the comparison covers just the edits and the closing.
  const std::string before = f.settingsText();
  everything(f);
  f.d.fileClearButtonClick();
  f.form->Close();
  EXPECT_TRUE(f.window.closed);
  EXPECT_EQ(f.settingsText(), before);
  EXPECT_TRUE(f.window.errorBoxes.empty());
}

}  // namespace
}  // namespace veltra::test
