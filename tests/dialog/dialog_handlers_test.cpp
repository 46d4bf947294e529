// The dialog's handlers: what each control does, including the changes made from code.
#include <gtest/gtest.h>

#include <functional>

#include "dialog_fixture.h"

namespace veltra::test {
namespace {

// Whether the action redrew the preview: every redraw takes random numbers.
bool redraws(DialogFixture& f, const std::function<void()>& action) {
  // The seed is the state of the preview's own generator, so a draw during the action moves it.
  // The clock stands still here, so an action that merely arms a timer counts as no redraw.
  const uint32_t seed = f.d.preview.random.seed;
  action();
  return f.d.preview.random.seed != seed;
}

// Needs all five controls on. It is not the negation of pictureControlsDisabled: with a
// half-switched group both return false, so either expectation fails.
bool pictureControlsEnabled(const DialogControls& d) {
  return d.visPicturesBox.enabled && d.solid.enabled && d.filesButton.enabled && d.fileDeleteButton.enabled &&
         d.fileClearButton.enabled;
}

bool pictureControlsDisabled(const DialogControls& d) {
  return !d.visPicturesBox.enabled && !d.solid.enabled && !d.filesButton.enabled &&
         !d.fileDeleteButton.enabled && !d.fileClearButton.enabled;
}

// Returns how many of the four are enabled, so a failure shows whether the group was half switched
// (1 to 3) or fully wrong (0 or 4).
int musicControlsEnabled(const DialogControls& d) {
  return d.visMusicBox.enabled + d.muzonFileButton.enabled + d.muzonDeleteButton.enabled +
         d.muzonClearButton.enabled;
}

// --- Changes from code run handlers only on a real change.

TEST(DialogControls, CheckingFromCodeRunsTheHandlerOnlyWhenTheStateChanges) {
  DialogFixture f;
  f.openDefault();
  DialogControls& d = f.d;
  // The default file starts with "0 0 0", so the music box is unticked and this first call is a
  // real change.
  d.muzon.setChecked(true);
  d.muzon.setChecked(true);  // no change: the music controls are not inverted again
  EXPECT_EQ(musicControlsEnabled(d), 4);
  d.muzon.setChecked(false);
  EXPECT_EQ(musicControlsEnabled(d), 0);
  // A radio button selected from code runs its handler; selecting it again runs nothing.
  EXPECT_TRUE(redraws(f, [&] { d.veltraShowRadio.setChecked(true); }));
  // Selecting one radio button from code clears its partner as well, as a click does.
  EXPECT_FALSE(d.veltraScreenRadio.checked());
  EXPECT_FALSE(redraws(f, [&] { d.veltraShowRadio.setChecked(true); }));
  // Deselecting from code runs nothing.
  EXPECT_FALSE(redraws(f, [&] { d.veltraShowRadio.setChecked(false); }));
  EXPECT_FALSE(d.veltraShowRadio.checked());
}

TEST(DialogControls, TrackBarsRedrawOnARealChangeAndClampToTheirEnds) {
  DialogFixture f;
  f.openDefault();
  DialogControls& d = f.d;
  EXPECT_TRUE(redraws(f, [&] { d.dopIntensivityBar.setPosition(3); }));
  EXPECT_FALSE(redraws(f, [&] { d.dopIntensivityBar.setPosition(3); }));
  // The bar ends at 4, so 9 is stored as 4. Coming from 0 that is still a change, hence the
  // redraw.
  EXPECT_TRUE(redraws(f, [&] { d.dopXtensivityBar.setPosition(9); }));
  EXPECT_EQ(d.dopXtensivityBar.position(), 4);
  EXPECT_FALSE(redraws(f, [&] { d.dopXtensivityBar.setPosition(7); }));  // clamps to 4: no change
  // Below the range the position stops at the lower end, 0.
  d.dopIntensivityBar.setPosition(-3);
  EXPECT_EQ(d.dopIntensivityBar.position(), 0);
  // The speed bar has no handler.
  EXPECT_FALSE(redraws(f, [&] { d.dopSpeedBar.setPosition(2); }));
  EXPECT_EQ(d.dopSpeedBar.position(), 2);
}

// --- Mode and solid.

TEST(DialogMode, SolidComesBackAsLoadedWhenTheSlideShowIsChosenAgain) {
  DialogFixture f;
  const std::string picture = f.file("a.bmp");
  // The three digits of the first line are slide show, solid and music, so this file loads with
  // the slide show and solid on and music off.
  f.open({"1 1 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "1 1 1", "endMusic", picture,
          "endPictures"});
  DialogControls& d = f.d;
  ASSERT_TRUE(d.solid.checked());
  d.solid.click();  // the user unticks it
  EXPECT_FALSE(d.solid.checked());
  d.veltraScreenRadio.click();
  EXPECT_FALSE(d.solid.checked());
  EXPECT_FALSE(d.veltraShowRadio.checked());
  EXPECT_TRUE(pictureControlsDisabled(d));
  d.veltraShowRadio.click();
  // The tick comes from the loaded value, 1, and not from the user's last state: the untick made
  // above is lost by leaving the slide show and coming back.
  EXPECT_TRUE(d.solid.checked());
  EXPECT_FALSE(d.veltraScreenRadio.checked());
  EXPECT_TRUE(pictureControlsEnabled(d));
}

TEST(DialogMode, SolidStaysUntickedWhenLoadedOff) {
  DialogFixture f;
  f.openDefault();
  DialogControls& d = f.d;
  d.veltraShowRadio.click();
  EXPECT_TRUE(pictureControlsEnabled(d));
  // The opposite case: solid was loaded as 0, so the tick made here is dropped after a round trip
  // through the other mode.
  d.solid.click();
  EXPECT_TRUE(d.solid.checked());
  d.veltraScreenRadio.click();
  d.veltraShowRadio.click();
  EXPECT_FALSE(d.solid.checked());
}

TEST(DialogMode, EveryModeAndSolidChangeRedrawsThePreview) {
  DialogFixture f;
  f.openDefault();
  DialogControls& d = f.d;
  // The slide show has to come first, because solid belongs to the picture controls, which are
  // disabled in the other mode.
  EXPECT_TRUE(redraws(f, [&] { d.veltraShowRadio.click(); }));
  EXPECT_TRUE(redraws(f, [&] { d.solid.click(); }));
  EXPECT_TRUE(redraws(f, [&] { d.veltraScreenRadio.click(); }));
  // A click on the selected radio button changes nothing.
  EXPECT_FALSE(redraws(f, [&] { d.veltraScreenRadio.click(); }));
}

TEST(DialogMusic, TickUntickTickLeavesTheMusicControlsEnabled) {
  DialogFixture f;
  f.openDefault();
  DialogControls& d = f.d;
  ASSERT_EQ(musicControlsEnabled(d), 0);
  // Each click switches the group over, so the count goes 0, 4, 0, 4. The preview shows nothing of
  // the music, so no redraw is expected.
  EXPECT_FALSE(redraws(f, [&] { d.muzon.click(); }));
  EXPECT_EQ(musicControlsEnabled(d), 4);
  d.muzon.click();
  EXPECT_EQ(musicControlsEnabled(d), 0);
  d.muzon.click();
  EXPECT_EQ(musicControlsEnabled(d), 4);
}

// --- The two lists, by the same table.

struct ListCase {
  // Also becomes the suffix of the generated test names, so it must be unique and hold only
  // characters that googletest accepts there.
  const char* name;
  FileDialogKind kind;
  // Typed on the struct that declares the member: a pointer to an inherited member, such as
  // &Settings::picturesBox, has the base class's type. It is applied to the fixture's Settings
  // through .* below.
  PathList StoredSettings::*box;
  ListBox DialogControls::*vis;
  void (DialogModel::*add)();
  void (DialogModel::*remove)();
  void (DialogModel::*clear)();
  void (DialogModel::*keyPress)(char);
  // The text kept as the last element of the stored list. It separates the lists in the settings
  // file and is not counted as an entry.
  const char* marker;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ListCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// Runs every test below once for each list. The accessors resolve the member pointers of the
// current case, so the test bodies never name pictures or music.
class DialogList : public ::testing::TestWithParam<ListCase> {
 protected:
  // Opens the dialog with two entries in the list under test.
  void openWithTwo() {
    const ListCase& c = GetParam();
    // The files sit in a subfolder so that the full path in the stored list differs from the bare
    // name "one.x" in the visible one.
    first = f.file("dir/one.x");
    second = f.file("dir/two.x");
    if (c.kind == FileDialogKind::Music)
      f.openDefault({first, second}, {});
    else
      f.openDefault({}, {first, second});
    // The default file leaves both groups of controls disabled. Both are switched on whichever
    // list is under test, which keeps the set-up the same for the two cases.
    f.d.veltraShowRadio.click();
    f.d.muzon.click();
  }
  PathList& box() { return f.s.*GetParam().box; }
  ListBox& vis() { return f.d.*GetParam().vis; }
  // Entries without the marker: five paths give a count of 5 and a box size of 6.
  int32_t count() { return box().count; }
  void run(void (DialogModel::*handler)()) { (f.d.*handler)(); }

  DialogFixture f;
  std::string first, second;
};

TEST_P(DialogList, AddingThreeToTwoGivesFiveAndTheMarkerLast) {
  const ListCase& c = GetParam();
  openWithTwo();
  f.services.fileAnswers.push_back({"/a/b/c.x", "/d/e.x", "/d/e.x"});
  EXPECT_FALSE(redraws(f, [&] { run(c.add); }));
  // New paths go in before the marker, in the order chosen, and a path chosen twice is kept twice.
  EXPECT_EQ(box(), (std::vector<std::string>{first, second, "/a/b/c.x", "/d/e.x", "/d/e.x", c.marker}));
  EXPECT_EQ(vis().items, (std::vector<std::string>{"one.x", "two.x", "c.x", "e.x", "e.x"}));
  EXPECT_EQ(count(), 5);
  EXPECT_EQ(f.services.fileDialogsOpened, std::vector<FileDialogKind>{c.kind});

  // Cancelled right after: the dialog still holds the last Files, but nothing is added.
  f.services.fileAnswers.push_back({});
  run(c.add);
  EXPECT_EQ(box().size(), 6u);
  EXPECT_EQ(count(), 5);
}

// The file dialog opens where the list's last entry is; an empty list leaves the folder to
// the platform (the user's Pictures or Music folder).
TEST_P(DialogList, TheFileDialogOpensWhereTheLastEntryIs) {
  const ListCase& c = GetParam();
  f.openDefault();
  f.d.veltraShowRadio.click();
  f.d.muzon.click();
  f.services.fileAnswers.push_back({"/a/b/c.x", "/d/e.x"});
  run(c.add);
  // No answer is queued, so this call is cancelled and adds nothing, but the folder is recorded
  // first: "/d", from the last entry "/d/e.x". After the clear the third call gets an empty folder
  // again.
  run(c.add);
  f.services.fileAnswers.push_back({"/f/g.x"});
  run(c.clear);
  run(c.add);
  EXPECT_EQ(f.services.fileDialogFolders, (std::vector<std::string>{"", "/d", ""}));
}

TEST_P(DialogList, DeletingTheSelectedThirdEntry) {
  const ListCase& c = GetParam();
  openWithTwo();
  f.services.fileAnswers.push_back({"/p/three.x", "/p/four.x"});
  run(c.add);

  // No selection: neither the button nor Backspace deletes anything.
  run(c.remove);
  (f.d.*c.keyPress)('\b');
  EXPECT_EQ(count(), 4);

  // The index counts from 0 and is the same in both lists, so 2 removes "three.x" from the visible
  // list and "/p/three.x" from the stored one.
  vis().itemIndex = 2;
  (f.d.*c.keyPress)('x');  // only Backspace deletes
  EXPECT_EQ(count(), 4);
  (f.d.*c.keyPress)('\b');
  EXPECT_EQ(box(), (std::vector<std::string>{first, second, "/p/four.x", c.marker}));
  EXPECT_EQ(vis().items, (std::vector<std::string>{"one.x", "two.x", "four.x"}));
  EXPECT_EQ(count(), 3);

  // Index 0 is a valid selection; no selection is -1. Deleting the first entry must not be
  // mistaken for having nothing selected.
  vis().itemIndex = 0;
  run(c.remove);
  EXPECT_EQ(box(), (std::vector<std::string>{second, "/p/four.x", c.marker}));
  EXPECT_EQ(vis().items, (std::vector<std::string>{"two.x", "four.x"}));
  EXPECT_EQ(count(), 2);
}

TEST_P(DialogList, ClearLeavesOnlyTheMarker) {
  const ListCase& c = GetParam();
  openWithTwo();
  // Something is selected beforehand so that the -1 expected after the clear proves a reset.
  vis().itemIndex = 1;
  run(c.clear);
  EXPECT_EQ(box(), std::vector<std::string>{c.marker});
  EXPECT_TRUE(vis().items.empty());
  EXPECT_EQ(vis().itemIndex, -1);
  EXPECT_EQ(count(), 0);
  // And the list grows again from there.
  f.services.fileAnswers.push_back({"/n/new.x"});
  run(c.add);
  EXPECT_EQ(box(), (std::vector<std::string>{"/n/new.x", c.marker}));
  EXPECT_EQ(count(), 1);
}

TEST_P(DialogList, TakesFilesOnlyUpToTheListLimit) {
  const ListCase& c = GetParam();
  openWithTwo();
  // 2 + 65532 = 65534 entries, one below the limit of 65535. Of the three files chosen next, one
  // fits and two are turned away.
  f.services.fileAnswers.push_back(std::vector<std::string>(65532, "/many/same.x"));
  run(c.add);
  ASSERT_EQ(count(), 65534);  // room for one more
  f.services.fileAnswers.push_back({"/q/two.x", "/q/three.x", "/q/four.x"});
  run(c.add);
  EXPECT_EQ(count(), 65535);
  EXPECT_EQ(vis().items.size(), 65535u);
  // The marker comes on top of the limit: 65535 paths and the marker make 65536 elements, with the
  // last path at index 65534.
  EXPECT_EQ(box().size(), 65536u);
  EXPECT_EQ(box()[65534], "/q/two.x");
  EXPECT_EQ(box().back(), c.marker);
  // Exactly one box: the large batch before it fitted whole and must not have raised a message.
  ASSERT_EQ(f.window.informationBoxes.size(), 1u);
  EXPECT_NE(f.window.informationBoxes[0].find("2 of the chosen files were not added"), std::string::npos)
      << f.window.informationBoxes[0];
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DialogList,
    ::testing::Values(ListCase{"pictures", FileDialogKind::Pictures, &Settings::picturesBox,
                               &DialogControls::visPicturesBox, &DialogModel::filesButtonClick,
                               &DialogModel::fileDeleteButtonClick, &DialogModel::fileClearButtonClick,
                               &DialogModel::visPicturesBoxKeyPress, "endPictures"},
                      ListCase{"music", FileDialogKind::Music, &Settings::musicBox,
                               &DialogControls::visMusicBox, &DialogModel::muzonFileButtonClick,
                               &DialogModel::muzonDeleteButtonClick, &DialogModel::muzonClearButtonClick,
                               &DialogModel::visMusicBoxKeyPress, "endMusic"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// --- Font and colours.

// The font is kept as the dialog returned it, a character height included: the font dialog
// opens with it again, the preview draws at its absolute value and SAVE writes that.
TEST(DialogFont, ChosenFontIsKeptAsTheDialogReturnedIt) {
  DialogFixture f;
  f.openDefault();
  const Font chosen{"Liberation Serif", -16, kItalic, rgb(1, 2, 3)};
  f.services.fontAnswers = {chosen, std::nullopt};
  EXPECT_TRUE(redraws(f, [&] { f.d.fontButtonClick(); }));
  EXPECT_EQ(f.services.fontsOpenedWith.at(0), (Font{"Fixedsys", 13, kBold, 0}));
  EXPECT_EQ(f.s.font, chosen);
  // The preview is 400 pixels wide, so height -16, taken as 16, gives 25 columns.
  EXPECT_EQ(f.d.preview.columnCount, 400 / 16);
  f.d.fontButtonClick();  // cancelled
  EXPECT_EQ(f.services.fontsOpenedWith.at(1), chosen);
  f.d.applyButtonClick();
  // The 31 characters are the first three lines with their CR LF: 7 + 18 + 6. Height -16 is
  // written as 16 and italic as 2.
  EXPECT_EQ(f.settingsText().substr(0, 31), "0 0 0\r\nLiberation Serif\r\n16 2\r\n");
}

TEST(DialogFont, CancelledFontDialogChangesNothing) {
  DialogFixture f;
  f.openDefault();
  f.services.fontAnswers.push_back(std::nullopt);
  EXPECT_FALSE(redraws(f, [&] { f.d.fontButtonClick(); }));
  EXPECT_EQ(f.s.font, (Font{"Fixedsys", 13, kBold, 0}));
}

TEST(DialogFont, AutomaticSizeBoxFlipsTheFlagAndLeavesTheRedrawToThePhaseTimer) {
  DialogFixture f;
  f.openDefault();
  // Lets the first preview be drawn and the phase timer stop, so that a running timer later can
  // only come from the click.
  f.clock.fastForwardBy(5);
  ASSERT_FALSE(f.form->dopTimer.enabled());
  EXPECT_FALSE(redraws(f, [&] { f.d.autoFontBox.click(); }));
  EXPECT_TRUE(f.s.autoFontSize);
  EXPECT_TRUE(f.form->dopTimer.enabled());
  f.d.autoFontBox.click();
  EXPECT_FALSE(f.s.autoFontSize);
}

TEST(DialogColors, OneColourDialogServesTheThreeSwatches) {
  DialogFixture f;
  f.openDefault();
  // One answer per click, in click order; the empty one cancels the second dialog yet still uses
  // up its place.
  f.services.colorAnswers = {rgb(10, 20, 30), std::nullopt, rgb(40, 50, 60)};
  EXPECT_TRUE(redraws(f, [&] { f.d.firstSymbColorShapeMouseUp(); }));
  EXPECT_FALSE(redraws(f, [&] { f.d.backColorShapeMouseUp(); }));  // cancelled
  EXPECT_TRUE(redraws(f, [&] { f.d.fontColorShapeMouseUp(); }));
  // It opens with the loaded font colour first, then with the colour it last returned.
  EXPECT_EQ(f.services.colorsOpenedWith,
            (std::vector<Color>{rgb(0, 128, 0), rgb(10, 20, 30), rgb(10, 20, 30)}));
  EXPECT_EQ(f.d.firstSymbColorShape.fill, rgb(10, 20, 30));
  // The cancelled dialog leaves this swatch at the file's colour, although the shared dialog
  // colour had already moved to 10 20 30.
  EXPECT_EQ(f.d.backColorShape.fill, rgb(0, 0, 0));
  EXPECT_EQ(f.d.fontColorShape.fill, rgb(40, 50, 60));
}

// --- DEFAULT.

TEST(DialogDefault, RestoresTheDefaultsButNotTheLists) {
  DialogFixture f;
  const std::string picture = f.file("p.jpg"), track = f.file("t.mp3");
  // Every setting differs from its default, so each restore below is a visible change. The height
  // 0 on the third line loads as the automatic size.
  f.open({"1 1 1", "Courier New", "0 2", "1 2 3", "4 5 6", "7 8 9", "3 4 5", track, "endMusic", picture,
          "endPictures"});
  // DEFAULT changes the dialog alone; the file must stay as it is until SAVE.
  const std::string before = f.settingsText();
  DialogControls& d = f.d;
  ASSERT_TRUE(d.veltraShowRadio.checked() && d.solid.checked() && d.muzon.checked() && f.s.autoFontSize);

  EXPECT_TRUE(redraws(f, [&] { f.d.defaultButtonClick(); }));
  EXPECT_TRUE(d.veltraScreenRadio.checked());
  EXPECT_FALSE(d.veltraShowRadio.checked());
  EXPECT_FALSE(d.solid.checked());
  EXPECT_TRUE(pictureControlsDisabled(d));
  EXPECT_FALSE(d.muzon.checked());
  EXPECT_EQ(musicControlsEnabled(d), 0);
  EXPECT_EQ(d.dopIntensivityBar.position(), 0);
  EXPECT_EQ(d.dopXtensivityBar.position(), 0);
  EXPECT_EQ(d.dopSpeedBar.position(), 0);
  EXPECT_EQ(f.s.font.name, "Fixedsys");
  EXPECT_EQ(f.s.font.height, 13);
  EXPECT_EQ(f.s.font.style, kBold);
  EXPECT_EQ(d.firstSymbColorShape.fill, rgb(255, 255, 255));
  EXPECT_EQ(d.fontColorShape.fill, rgb(0, 128, 0));
  EXPECT_EQ(d.backColorShape.fill, rgb(0, 0, 0));
  EXPECT_FALSE(d.autoFontBox.checked());
  EXPECT_FALSE(f.s.autoFontSize);
  // Untouched: both lists, the colour dialog's colour, the file.
  EXPECT_EQ(f.s.picturesBox, (std::vector<std::string>{picture, "endPictures"}));
  EXPECT_EQ(f.s.musicBox, (std::vector<std::string>{track, "endMusic"}));
  EXPECT_EQ(d.visPicturesBox.items.size(), 1u);
  // Loaded from the font colour line, 4 5 6. DEFAULT resets the font swatch to 0 128 0, but the
  // colour dialog would still open with the old colour.
  EXPECT_EQ(f.d.colorDialogColor, rgb(4, 5, 6));
  EXPECT_EQ(f.settingsText(), before);
}

TEST(DialogDefault, WithTheAutomaticSizeOffTheFlagStaysOff) {
  DialogFixture f;
  f.openDefault();
  // Clicking the automatic size box flips the flag, so DEFAULT must not act as a click when the
  // box is already unticked: that would turn the flag on.
  f.d.defaultButtonClick();
  EXPECT_FALSE(f.s.autoFontSize);
  EXPECT_FALSE(f.d.autoFontBox.checked());
}

// --- The about picture.

TEST(DialogAbout, PictureHighlightsUnderThePointerAndOpensTheAboutBox) {
  DialogFixture f;
  f.openDefault();
  DialogControls& d = f.d;
  f.d.aboutImage1MouseMove();
  EXPECT_FALSE(d.aboutImage1.visible);
  EXPECT_TRUE(d.aboutImage2.visible);
  f.d.FormMouseMove();
  EXPECT_TRUE(d.aboutImage1.visible);
  EXPECT_FALSE(d.aboutImage2.visible);
  f.d.aboutImage1MouseMove();
  // The highlight ends over the button too, not just over the bare form, so leaving the picture in
  // either direction restores it.
  f.d.defaultButtonMouseMove();
  EXPECT_TRUE(d.aboutImage1.visible);
  EXPECT_FALSE(d.aboutImage2.visible);

  f.d.aboutImage1MouseMove();
  // The click lands on the second picture, since that is the one showing under the pointer.
  // Opening the box also puts the plain picture back, without waiting for another mouse move.
  f.d.aboutImage2Click();
  EXPECT_EQ(f.services.aboutBoxes, 1);
  EXPECT_TRUE(d.aboutImage1.visible);
  EXPECT_FALSE(d.aboutImage2.visible);
}

}  // namespace
}  // namespace veltra::test
