// Placeholder until the settings file lands: the defaults in memory, nothing on disk.
#include "app/form.h"

namespace veltra {

std::string TForm1::settingsPath() const { return state.programDir + "VeltraTarnith.dat"; }
void TForm1::writeDefaultSettings() {}
void TForm1::loadSettings() {
  state.fontColor = rgb(0, 128, 0);
  state.headColor = rgb(255, 255, 255);
  state.intensity = state.lengthFactor = state.speed = 1;
  state.picturesBox = {"endPictures"};
  state.musicBox = {"endMusic"};
  canvas().font = Font{"Fixedsys", 13, kBold, 0, 1};
  settingsLoaded = true;
}
void TForm1::saveSettings() {}
void TForm1::rewriteSettings() {}

}  // namespace veltra
