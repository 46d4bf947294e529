// The settings dialog: filling the controls at start-up and every handler of its controls.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "app/form.h"
#include "dialog/builtin_pictures.h"
#include "settings/settings_file.h"

namespace veltra {

namespace {

// One play list: the hidden full paths closed by the marker, the visible names, the count.
struct PlayList {
  std::vector<std::string>& box;
  ListBox& vis;
  int32_t& count;
  std::string_view marker;
};

// The file-name part of a path: the text after the last separator.
std::string fileNamePart(const std::string& path) {
#ifdef _WIN32
  const size_t slash = path.find_last_of("/\\");  // Windows takes either separator
#else
  const size_t slash = path.rfind('/');
#endif
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void setVisible(bool value, std::initializer_list<Control*> controls) {
  for (Control* c : controls) c->visible = value;
}

void setEnabled(bool value, std::initializer_list<Control*> controls) {
  for (Control* c : controls) c->enabled = value;
}

// The names of the hidden list's entries before its marker, appended to the visible list.
void showNames(const std::vector<std::string>& box, std::string_view marker, ListBox& vis) {
  for (const std::string& entry : box) {
    if (entry == marker) break;
    vis.items.push_back(fileNamePart(entry));
  }
  vis.changed();
}

// The visible list and the count rebuilt from the hidden list, up to the first marker.
void rebuildVisible(PlayList list) {
  list.vis.items.clear();
  list.count = 0;
  for (const std::string& entry : list.box) {
    if (entry == list.marker) break;
    list.vis.items.push_back(fileNamePart(entry));
    ++list.count;
  }
  list.vis.changed();
}

// The files the dialog returned go before the marker, up to the list's capacity; returns
// how many did not fit.
size_t appendFiles(PlayList list, const std::vector<std::string>& files) {
  if (list.count >= 0 && static_cast<size_t>(list.count) < list.box.size())
    list.box.erase(list.box.begin() + list.count);
  const size_t room = static_cast<size_t>(
      std::max<int32_t>(0, static_cast<int32_t>(kMaxListEntries) - std::max(list.count, 0)));
  const size_t taken = std::min(files.size(), room);
  list.box.insert(list.box.end(), files.begin(), files.begin() + static_cast<std::ptrdiff_t>(taken));
  list.box.emplace_back(list.marker);
  rebuildVisible(list);
  return files.size() - taken;
}

void deleteSelected(PlayList list) {
  const int i = list.vis.itemIndex;
  if (i < 0 || static_cast<size_t>(i) >= list.vis.items.size() || static_cast<size_t>(i) >= list.box.size())
    return;
  list.box.erase(list.box.begin() + i);
  list.vis.items.erase(list.vis.items.begin() + i);
  list.vis.changed();
  --list.count;
}

void clearList(PlayList list) {
  list.box.clear();
  list.box.emplace_back(list.marker);
  list.vis.items.clear();
  list.vis.changed();
  list.count = 0;
}

}  // namespace

// --- Start-up.

void TForm1::fillDialogControls() {
  FieldState& s = state;
  DialogControls& d = dialog;
  // The hidden picture the preview samples; nothing replaces it in the dialog.
  drawSamplePhoto(s.image1.picture);
  s.image1.width = s.image1.picture.width();
  s.image1.height = s.image1.picture.height();

  showNames(s.picturesBox, kPicturesMarker, d.visPicturesBox);
  showNames(s.musicBox, kMusicMarker, d.visMusicBox);

  if (s.slideShowMode) {
    d.veltraShowRadio.setChecked(true);
    if (s.solidMode) d.solid.setChecked(true);
    d.visPicturesBox.enabled = d.solid.enabled = d.filesButton.enabled = true;
  } else {
    d.veltraScreenRadio.setChecked(true);
  }
  if (s.musicEnabled) {
    d.muzon.setChecked(true);
    d.visMusicBox.enabled = true;
  }

  // The bars clamp a level outside 1..5 to their nearest end.
  d.dopIntensivityBar.setPosition(s.intensity - 1);
  d.dopXtensivityBar.setPosition(s.lengthFactor - 1);
  d.dopSpeedBar.setPosition(s.speed - 1);

  s.fontDialogFont = s.fieldFont;
  s.fontDialogFont.height = std::abs(s.fieldFont.height);

  d.firstSymbColorShape.fill = s.headColor;
  d.fontColorShape.fill = s.fontColor;
  d.backColorShape.fill = s.backColor;

  setVisible(true, {&d.intensivityBox, &d.xtensivityBox, &d.speedBox, &d.colorsBox, &d.fontPanel});

  if (s.autoFontSize) {
    d.autoFontBox.setChecked(true);  // its handler flips the flag
    s.autoFontSize = true;
  }

  setVisible(true, {&d.veltraScreenRadio, &d.veltraShowRadio, &d.visPicturesBox, &d.filesPanel, &d.solid,
                    &d.Bevel1, &d.visMusicBox, &d.muzonPanel, &d.muzon, &d.applyButton, &d.defaultButton,
                    &d.aboutImage1, &d.bkImageControl});
}

// --- Mode, solid, sliders.

void TForm1::veltraScreenRadioClick() {
  DialogControls& d = dialog;
  d.veltraShowRadio.setChecked(false);
  d.solid.setChecked(false);
  setEnabled(false, {&d.visPicturesBox, &d.solid, &d.filesButton, &d.fileDeleteButton, &d.fileClearButton});
  customization();
}

void TForm1::veltraShowRadioClick() {
  DialogControls& d = dialog;
  d.veltraShowRadio.setChecked(true);
  // The solid setting as loaded: switching back restores it, whatever the box showed.
  if (state.solidMode) d.solid.setChecked(true);
  setEnabled(true, {&d.visPicturesBox, &d.solid, &d.filesButton, &d.fileDeleteButton, &d.fileClearButton});
  customization();
}

void TForm1::solidClick() { customization(); }
void TForm1::dopIntensivityBarChange() { customization(); }
void TForm1::dopXtensivityBarChange() { customization(); }

// Inverts the music controls on every change of the box, so they stay enabled exactly
// while it is ticked.
void TForm1::muzonClick() {
  DialogControls& d = dialog;
  for (Control* c : std::initializer_list<Control*>{&d.visMusicBox, &d.muzonFileButton, &d.muzonDeleteButton,
                                                    &d.muzonClearButton})
    c->enabled = !c->enabled;
}

// --- Font.

void TForm1::fontButtonClick() {
  Font chosen = state.fontDialogFont;
  if (!dialog.services->executeFontDialog(chosen)) return;
  state.fontDialogFont = chosen;
  state.fieldFont = chosen;
  if (!state.autoFontSize) state.fieldFont.height = std::abs(state.fieldFont.height);
  customization();
}

// The redraw comes with the phase timer's next tick.
void TForm1::autoFontBoxClick() {
  state.autoFontSize = !state.autoFontSize;
  dopTimer.setEnabled(true);
}

// --- Colours: one colour dialog shared by the three swatches.

namespace {
void pickColor(TForm1& form, Shape& swatch) {
  Color color = form.state.fontColor;
  if (!form.dialog.services->executeColorDialog(color)) return;
  form.state.fontColor = color;
  swatch.fill = color;
  form.customization();
}
}  // namespace

void TForm1::firstSymbColorShapeMouseUp() { pickColor(*this, dialog.firstSymbColorShape); }
void TForm1::fontColorShapeMouseUp() { pickColor(*this, dialog.fontColorShape); }
void TForm1::backColorShapeMouseUp() { pickColor(*this, dialog.backColorShape); }

// --- The two lists.

namespace {
void addFromDialog(TForm1& form, FileDialogKind kind, FileDialogState& dialog, PlayList list) {
  form.dialog.services->executeOpenDialog(kind, dialog);
  if (!dialog.fileName.empty()) {
    const size_t left = appendFiles(list, dialog.files);
    if (left > 0)
      form.host().window.informationBox("A list holds at most " + std::to_string(kMaxListEntries) +
                                        " files: " + std::to_string(left) +
                                        " of the chosen files were not added.");
  }
  // A dialog cancelled next time then adds nothing.
  dialog.fileName.clear();
}
}  // namespace

void TForm1::filesButtonClick() {
  addFromDialog(*this, FileDialogKind::Pictures, dialog.OpenPictureDialog1,
                {state.picturesBox, dialog.visPicturesBox, state.pictureCount, kPicturesMarker});
}

void TForm1::muzonFileButtonClick() {
  addFromDialog(*this, FileDialogKind::Music, dialog.OpenDialog1,
                {state.musicBox, dialog.visMusicBox, state.musicCount, kMusicMarker});
}

void TForm1::fileDeleteButtonClick() {
  deleteSelected({state.picturesBox, dialog.visPicturesBox, state.pictureCount, kPicturesMarker});
}

void TForm1::muzonDeleteButtonClick() {
  deleteSelected({state.musicBox, dialog.visMusicBox, state.musicCount, kMusicMarker});
}

void TForm1::fileClearButtonClick() {
  clearList({state.picturesBox, dialog.visPicturesBox, state.pictureCount, kPicturesMarker});
}

void TForm1::muzonClearButtonClick() {
  clearList({state.musicBox, dialog.visMusicBox, state.musicCount, kMusicMarker});
}

void TForm1::visPicturesBoxKeyPress(char key) {
  if (key == '\b') fileDeleteButtonClick();
}

void TForm1::visMusicBoxKeyPress(char key) {
  if (key == '\b') muzonDeleteButtonClick();
}

// --- SAVE and DEFAULT.

void TForm1::applyButtonClick() { saveSettings(); }

// The controls as the default settings file sets them; the lists and the solid box stay.
void TForm1::defaultButtonClick() {
  DialogControls& d = dialog;
  const Settings defaults = defaultSettings();
  (defaults.slideShowMode ? d.veltraShowRadio : d.veltraScreenRadio).setChecked(true);
  d.muzon.setChecked(defaults.musicEnabled);
  d.dopIntensivityBar.setPosition(defaults.intensity - 1);
  d.dopXtensivityBar.setPosition(defaults.lengthFactor - 1);
  d.dopSpeedBar.setPosition(defaults.speed - 1);
  state.fontDialogFont.name = defaults.font.name;
  state.fontDialogFont.height = defaults.font.height;
  state.fontDialogFont.style = defaults.font.style;
  state.fieldFont = state.fontDialogFont;
  d.firstSymbColorShape.fill = defaults.headColor;
  d.fontColorShape.fill = defaults.fontColor;
  d.backColorShape.fill = defaults.backColor;
  d.autoFontBox.setChecked(defaults.autoFontSize);
  state.autoFontSize = defaults.autoFontSize;
  customization();
}

// --- The about picture.

void TForm1::aboutImage1MouseMove() {
  dialog.aboutImage1.visible = false;
  dialog.aboutImage2.visible = true;
}

void TForm1::FormMouseMove() {
  if (!dialog.aboutImage2.visible) return;
  dialog.aboutImage1.visible = true;
  dialog.aboutImage2.visible = false;
}

void TForm1::defaultButtonMouseMove() { FormMouseMove(); }

void TForm1::aboutImage2Click() {
  dialog.aboutImage1.visible = true;
  dialog.aboutImage2.visible = false;
  dialog.services->showAboutBox();
}

}  // namespace veltra
