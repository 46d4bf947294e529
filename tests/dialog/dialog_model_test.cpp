// The dialog model on a settings value of its own, without a main window: what it asks of
// the window around it goes through DialogHost, and nothing else of the window is needed.
#include "dialog/dialog_model.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "settings/settings_file.h"

namespace veltra {
namespace {

struct RecordingHost : DialogHost {
  Size screen{800, 600};
  std::vector<std::string> informationBoxes, errorBoxes;
  std::vector<std::string> saved;  // each SAVE, as the file's text
  int redrawRequests = 0;

  Size screenSize() override { return screen; }
  void informationBox(const std::string& text) override { informationBoxes.push_back(text); }
  void errorBox(const std::string& text) override { errorBoxes.push_back(text); }
  void saveSettings(const Settings& settings) override { saved.push_back(formatSettings(settings)); }
  void redrawPreviewSoon() override { ++redrawRequests; }
};

// The default settings with one track and one picture, as the loader leaves them.
Settings loadedSettings() {
  Settings s = defaultSettings();
  s.musicBox.assign({"/m/a.mp3", "endMusic"});
  s.picturesBox.assign({"/p/b.jpg", "endPictures"});
  return s;
}

TEST(DialogModel, SaveHandsTheHostWhatTheControlsShow) {
  const Settings loaded = loadedSettings();
  RecordingHost host;
  DialogModel model(host);
  model.fillDialogControls(loaded);
  EXPECT_TRUE(model.settings() == loaded);
  EXPECT_EQ(model.visMusicBox.items, std::vector<std::string>{"a.mp3"});
  EXPECT_EQ(model.visPicturesBox.items, std::vector<std::string>{"b.jpg"});
  model.veltraShowRadio.click();
  model.dopXtensivityBar.setPosition(2);
  model.applyButtonClick();
  ASSERT_EQ(host.saved.size(), 1u);
  EXPECT_EQ(
      host.saved[0],
      "1 0 0\r\nFixedsys\r\n13 1\r\n255 255 255\r\n0 128 0\r\n0 0 0\r\n1 3 1\r\n/m/a.mp3\r\nendMusic\r\n"
      "/p/b.jpg\r\nendPictures\r\n");
  EXPECT_EQ(model.settings().lengthFactor, 3);
}

// The controls hold no values of their own: a change to the settings is what they show, what
// the preview draws and what SAVE writes.
TEST(DialogModel, TheControlsShowTheSettingsTheyEdit) {
  RecordingHost host;
  DialogModel model(host);
  model.fillDialogControls(loadedSettings());
  Settings& s = model.settings();
  s.slideShowMode = true;
  s.intensity = 3;
  s.speed = 5;
  s.backColor = rgb(1, 2, 3);
  EXPECT_TRUE(model.veltraShowRadio.checked());
  EXPECT_FALSE(model.veltraScreenRadio.checked());
  EXPECT_EQ(model.dopIntensivityBar.position(), 2);
  EXPECT_EQ(model.dopSpeedBar.position(), 4);
  EXPECT_EQ(model.backColorShape.fill, rgb(1, 2, 3));
  model.customization();
  EXPECT_EQ(model.preview.columnCount, 3 * (400 / 13));  // level 3, Fixedsys at 13 pixels
  EXPECT_EQ(model.bkImage.canvas().pixel(0, 0), rgb(1, 2, 3));
  model.applyButtonClick();
  ASSERT_EQ(host.saved.size(), 1u);
  EXPECT_EQ(host.saved[0].substr(0, 59),
            "1 0 0\r\nFixedsys\r\n13 1\r\n255 255 255\r\n0 128 0\r\n1 2 3\r\n3 1 5\r\n");
}

TEST(DialogModel, AutomaticSizeFlipsTheSettingAndAsksTheHostForTheRedraw) {
  RecordingHost host;
  DialogModel model(host);
  model.fillDialogControls(loadedSettings());
  const uint32_t seed = model.preview.random.seed;
  model.autoFontBox.click();
  EXPECT_TRUE(model.settings().autoFontSize);
  EXPECT_EQ(host.redrawRequests, 1);
  EXPECT_EQ(model.preview.random.seed, seed);  // the redraw is the host's to schedule
  // The redraw then sizes the font from the host's screen: 800 div 80 = 10, 400 div 10 slots.
  model.customization();
  EXPECT_EQ(model.preview.columnCount, 40);
}

TEST(DialogModel, AFailingHandlerEndsInTheHostsErrorBox) {
  RecordingHost host;
  DialogModel model(host);
  model.guarded([] { throw std::runtime_error("File access denied"); });
  EXPECT_EQ(host.errorBoxes, std::vector<std::string>{"File access denied"});
}

}  // namespace
}  // namespace veltra
