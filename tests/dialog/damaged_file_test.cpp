// The dialog opened on a settings file it cannot read whole: the box names the file and the
// line, and the dialog still opens with every control, on what was read and the defaults, so
// DEFAULT and SAVE mend the file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSlider>
#include <QTest>
#include <algorithm>

#include "dialog/qt/dialog_view.h"
#include "dialog/qt/dialog_widgets.h"
#include "dialog_fixture.h"

namespace veltra::test {
namespace {

using Lines = std::vector<std::string>;

struct DamagedDialog {
  DialogFixture f;
  std::string music, picture;
  Lines lists;

  // A file whose line 7 holds a word for a level, with a track and a picture after it.
  DamagedDialog() {
    music = f.file("track.mp3");
    picture = f.file("picture.jpg");
    lists = {music, "endMusic", picture, "endPictures"};
    Lines lines = {"1 0 1", "Courier New", "17 3", "1 2 3", "4 5 6", "7 8 9", "five 1 1"};
    lines.insert(lines.end(), lists.begin(), lists.end());
    f.open(lines);
  }
};

TEST(DamagedFile, TheDialogOpensWithItsControlsOnWhatWasReadAndTheDefaults) {
  DamagedDialog t;
  DialogFixture& f = t.f;
  EXPECT_EQ(f.window.errorBoxes,
            Lines{"Invalid numeric input\n" + f.dir.dir() + "VeltraTarnith.dat, line 7"});
  for (const Control* shown : std::initializer_list<const Control*>{
           &f.d.veltraScreenRadio, &f.d.veltraShowRadio, &f.d.visPicturesBox, &f.d.filesPanel, &f.d.solid,
           &f.d.visMusicBox, &f.d.muzon, &f.d.applyButton, &f.d.defaultButton, &f.d.intensivityBox,
           &f.d.xtensivityBox, &f.d.speedBox, &f.d.colorsBox, &f.d.fontPanel})
    EXPECT_TRUE(shown->visible);
  // Lines 1 to 6 as read; line 7 the default levels.
  EXPECT_TRUE(f.d.veltraShowRadio.checked());
  EXPECT_TRUE(f.d.muzon.checked());
  EXPECT_EQ(f.s.font.name, "Courier New");
  EXPECT_EQ(f.s.font.height, 17);
  EXPECT_EQ(f.d.firstSymbColorShape.fill, rgb(1, 2, 3));
  EXPECT_EQ(f.d.backColorShape.fill, rgb(7, 8, 9));
  EXPECT_EQ(f.d.dopIntensivityBar.position(), 0);
  EXPECT_EQ(f.d.dopSpeedBar.position(), 0);
  // The lists after the damage are there to keep.
  EXPECT_EQ(f.d.visMusicBox.items, Lines{"track.mp3"});
  EXPECT_EQ(f.d.visPicturesBox.items, Lines{"picture.jpg"});
  // The first preview is drawn.
  f.clock.fastForwardBy(5);
  const Pixel* pixels = f.d.bkImage.nativeData();
  EXPECT_TRUE(std::any_of(pixels, pixels + 400 * 304, [&](Pixel p) { return p != toNative(rgb(7, 8, 9)); }));
}

TEST(DamagedFile, DefaultThenSaveMendsTheFileAndKeepsTheLists) {
  DamagedDialog t;
  DialogFixture& f = t.f;
  f.d.defaultButtonClick();
  f.d.applyButtonClick();
  Lines expected = defaultSettingsLines();
  expected.resize(7);
  expected.insert(expected.end(), t.lists.begin(), t.lists.end());
  std::string text;
  for (const std::string& line : expected) text += line + "\r\n";
  EXPECT_EQ(f.settingsText(), text);
  // Closing the dialog afterwards saves nothing more.
  f.form->Close();
  EXPECT_EQ(f.settingsText(), text);
  EXPECT_EQ(f.window.errorBoxes.size(), 1u);
}

// The Qt view of the same start: the widgets show, not a blank window.
TEST(DamagedFile, TheWindowShowsItsWidgets) {
  DialogFixture f;
  QWidget window;
  window.setFixedSize(632, 446);
  DialogView view(f.d, &window, &f.services);
  f.open({"0 0 0", "Fixedsys", "13 1", "255 255 255", "0 128 0", "0 0 0", "five 1 1", "endMusic",
          "endPictures"});
  view.sync();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_EQ(f.window.errorBoxes.size(), 1u);
  for (const char* name : {"applyButton", "defaultButton", "veltraScreenRadio", "veltraShowRadio", "muzon",
                           "dopIntensivityBar", "dopSpeedBar", "fontPanel", "colorsBox"}) {
    QWidget* w = window.findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_TRUE(w->isVisible()) << name;
  }
  EXPECT_EQ(window.findChild<QSlider*>("dopSpeedBar")->value(), 0);
}

}  // namespace
}  // namespace veltra::test
