/*
 * Starts the form on a settings file and checks what the start leaves in the fake window, the run
 * state and the file itself. Each fixture is set up first, with the screen size and the settings
 * lines, and only then started, since the start reads both. start(true) takes the saver branch and
 * start(false) the dialog branch. Missing and damaged files are covered too, where the form must
 * still come up on defaults.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace veltra::test {
namespace {

// Builds the nine lines in file order, so positions matter: index 5 is the background colour and
// index 6 the three levels, read as intensity, lengthFactor and speed. The default "2 3 4" gives
// three different values, none equal to the default level 1, so a swapped or unread level shows
// up.
std::vector<std::string> settingsWithFont(const std::string& font, const std::string& sizeStyle,
                                          const std::string& levels = "2 3 4") {
  return {"0 0 0", font, sizeStyle, "255 255 255", "0 128 0", "10 20 30", levels, "endMusic", "endPictures"};
}

TEST(FormStart, SaverBranchPreparesTheFullScreenWindowAndTheState) {
  FormFixture f;
  f.window.screen = {800, 600};
  f.writeSettings(settingsWithFont("Fixedsys", "13 1"));
  f.start(true);
  const Settings& s = f.form->run.settings;
  EXPECT_TRUE(f.window.errorBoxes.empty());
  EXPECT_TRUE(f.window.informationBoxes.empty());
  EXPECT_TRUE(f.window.cursorHidden);
  EXPECT_TRUE(f.window.saverWindow);
  EXPECT_EQ(f.window.saverBackground, rgb(10, 20, 30));
  EXPECT_EQ(f.form->run.windowColor, rgb(10, 20, 30));
  EXPECT_EQ(f.form->windowSurface().width(), 800);
  EXPECT_EQ(f.form->windowSurface().height(), 600);
  EXPECT_FALSE(f.form->configMode);
  EXPECT_EQ(s.intensity, 2);  // the density as set
  EXPECT_EQ(s.lengthFactor, 3);
  EXPECT_EQ(s.speed, 4);
  EXPECT_EQ(f.form->inputWatch.startCursor, f.window.cursor);
  // A fixed-pitch font: no code is wider than code 0.
  EXPECT_EQ(f.form->run.widestGlyph, 0);
  EXPECT_TRUE(f.form->dopTimer.enabled());
}

TEST(FormStart, WidestGlyphOfAProportionalFontIsTheLowestCodeOfTheGreatestWidth) {
  FormFixture f;
  f.writeSettings(settingsWithFont("DejaVu Sans", "20 0"));
  f.start(true);
  // What the choice must satisfy, on a canvas of the same font: no code is wider, and every
  // lower code is narrower.
  Bitmap probe(1, 1);
  probe.canvas().font = Font{"DejaVu Sans", 20, kRegular, 0};
  auto width = [&](int code) {
    // Codes from 128 up may turn negative as a char, but the byte stays the same. The explicit
    // length 1 below lets code 0 be measured as a character instead of ending the text.
    const char ch = static_cast<char>(code);
    return probe.canvas().textWidth({&ch, 1});
  };
  const int widest = f.form->run.widestGlyph;
  ASSERT_NE(widest, 0) << "the font should be proportional";
  for (int code = 0; code < 256; ++code) {
    if (code < widest) {
      // Strict below the choice and loose above it: if widest were 87, code 86 must be narrower,
      // while code 88 may tie.
      EXPECT_LT(width(code), width(widest)) << code;
    } else {
      EXPECT_LE(width(code), width(widest)) << code;
    }
  }
}

TEST(FormStart, ASurfaceInTheWindowsStoreIsMadeOnlyAtTheScreensSize) {
  // The dialog's size would be made there only to be dropped at the saver window's opening.
  for (const auto& [line, back] :
       {std::pair{"0 0 0", rgb(0, 0, 0)}, std::pair{"10 20 30", rgb(10, 20, 30)}}) {
    // Declared before the fixture, which gets its address, so that it is destroyed after it.
    ZeroFilledStore store;
    FormFixture f(nullptr, &store);
    EXPECT_EQ(f.form->windowSurface().width(), 0);
    f.window.screen = {800, 600};
    std::vector<std::string> lines = settingsWithFont("Fixedsys", "13 1");
    lines[5] = line;
    f.writeSettings(lines);
    f.start(true);
    // The braces make a list of one element, 480000 pixels. A further allocation, or one at the
    // dialog's size, breaks the equality.
    EXPECT_EQ(store.allocations, std::vector<size_t>{800 * 600});
    EXPECT_EQ(f.form->windowSurface().canvas().pixel(799, 599), back);
    EXPECT_EQ(f.form->windowSurface().canvas().pixel(0, 0), back);
  }
}

TEST(FormStart, DialogBranchNeverSeedsNorMeasures) {
  FormFixture f;
  f.writeSettings(settingsWithFont("DejaVu Sans", "20 0"));
  f.start(false);
  const Settings& s = f.form->run.settings;
  EXPECT_TRUE(f.form->configMode);
  EXPECT_TRUE(f.window.dialogWindow);
  EXPECT_FALSE(f.window.saverWindow);
  EXPECT_FALSE(f.window.cursorHidden);
  // The same proportional font gives a nonzero code in the saver branch, so 0 here shows that no
  // measuring took place.
  EXPECT_EQ(f.form->run.widestGlyph, 0);
  EXPECT_EQ(s.intensity, 2);
  EXPECT_TRUE(f.form->dopTimer.enabled());
  EXPECT_EQ(f.form->windowSurface().width(), TForm1::kDialogClientWidth);
}

TEST(FormStart, MissingFileShowsTheInformationBoxThenRunsOnTheDefaults) {
  for (bool saver : {true, false}) {
    // A fresh fixture for each branch, because the first start writes the settings file and the
    // second would then find it.
    FormFixture f;
    f.start(saver);
    ASSERT_EQ(f.window.informationBoxes.size(), 1u);
    EXPECT_EQ(f.window.informationBoxes[0],
              "Settings file 'VeltraTarnith.dat' not found! Settings accept to default.");
    EXPECT_EQ(f.dir.read("VeltraTarnith.dat"),
              "0 0 0\r\nFixedsys\r\n13 1\r\n255 255 255\r\n0 128 0\r\n0 0 0\r\n1 1 "
              "1\r\nendMusic\r\nendPictures\r\n");
    EXPECT_FALSE(f.form->run.settings.slideShowMode);
    EXPECT_EQ(f.form->run.settings.font.name, "Fixedsys");
    EXPECT_EQ(f.form->run.settings.intensity, 1);
  }
}

// A damaged file: the box names it and the line, then the saver runs on what was read with
// the defaults for the rest, and its exit leaves the file for the user to mend.
TEST(FormStart, ADamagedFileIsNamedAndTheSaverRunsOnWhatWasReadAndTheDefaults) {
  FormFixture f;
  const std::vector<std::string> lines = {"0 0 0",    "DejaVu Sans Mono", "20 0",     "1 2 3",      "4 5 6",
                                          "10 20 30", "five 1 1",         "endMusic", "endPictures"};
  f.writeSettings(lines);
  // Taken before the start, so the comparison at the end catches a rewrite by the start as well as
  // by Close.
  const std::string file = f.dir.read("VeltraTarnith.dat");
  f.start(true);
  EXPECT_EQ(f.window.errorBoxes, (std::vector<std::string>{"Invalid numeric input\n" + f.dir.dir() +
                                                           "VeltraTarnith.dat, line 7"}));
  const Settings& s = f.form->run.settings;
  EXPECT_TRUE(f.window.saverWindow);
  EXPECT_TRUE(f.window.cursorHidden);
  EXPECT_EQ(f.window.saverBackground, rgb(10, 20, 30));
  EXPECT_EQ(f.form->run.settings.font.name, "DejaVu Sans Mono");
  EXPECT_EQ(f.form->run.settings.font.height, 20);
  EXPECT_EQ(s.headColor, rgb(1, 2, 3));
  EXPECT_EQ(s.intensity, 1);  // the default level
  EXPECT_EQ(s.lengthFactor, 1);
  EXPECT_EQ(s.speed, 1);
  EXPECT_TRUE(f.form->dopTimer.enabled());
  f.clock.fastForwardBy(2000);  // the rain runs
  EXPECT_TRUE((f.form->session.phase() == SaverSession::Phase::Running));
  f.form->Close();
  EXPECT_EQ(f.dir.read("VeltraTarnith.dat"), file);
}

}  // namespace
}  // namespace veltra::test
