// The settings dialog: filling the controls at start-up and every handler of its controls.
#include "dialog/dialog_model.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "dialog/builtin_pictures.h"
#include "host/error.h"
#include "settings/settings_file.h"

namespace veltra {

namespace {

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

// The visible list shows the names of the hidden list's entries before its marker.
void showNames(const PathList& list, ListBox& vis) {
  vis.items.clear();
  const size_t end = list.markerIndex();
  for (size_t i = 0; i < end; ++i) vis.items.push_back(fileNamePart(list[i]));
  vis.changed();
}

void deleteSelected(PathList& list, ListBox& vis) {
  const int i = vis.itemIndex;
  if (i < 0 || static_cast<size_t>(i) >= vis.items.size() || static_cast<size_t>(i) >= list.size()) return;
  list.erase(static_cast<size_t>(i));
  vis.items.erase(vis.items.begin() + i);
  vis.changed();
  --list.count;
}

void clearList(PathList& list, ListBox& vis) {
  list.clear();
  list.appendMarker();
  vis.items.clear();
  vis.changed();
}

}  // namespace

DialogModel::DialogModel(DialogHost& host) : DialogControls(edited), host_(host) {
  veltraScreenRadio.onClick([this] { veltraScreenRadioClick(); });
  veltraShowRadio.onClick([this] { veltraShowRadioClick(); });
  solid.onClick([this] { solidClick(); });
  muzon.onClick([this] { muzonClick(); });
  dopIntensivityBar.onChange([this] { dopIntensivityBarChange(); });
  dopXtensivityBar.onChange([this] { dopXtensivityBarChange(); });
  autoFontBox.onClick([this] { autoFontBoxClick(); });
  glyphSetBox.onChange([this] { glyphSetBoxChange(); });
  glyphsMirrored.onClick([this] { customization(); });
  glyphsText.onChange([this] { glyphsTextChange(); });
}

void DialogModel::guarded(const std::function<void()>& handler) {
  runGuarded(handler, [this](const char* text) { host_.errorBox(text); });
}

// --- Start-up.

// The controls start from their design state and take the loaded values one by one, each
// change running its handler as a change made from code does, so the preview is redrawn at
// the same steps with what the controls show so far. The font, the automatic size and the
// lists are loaded before: no control of this start-up shows them.
void DialogModel::fillDialogControls(const Settings& loaded) {
  Settings& s = edited;
  DialogControls& d = *this;
  s.font = loaded.font;
  s.autoFontSize = loaded.autoFontSize;
  s.musicBox = loaded.musicBox;
  s.picturesBox = loaded.picturesBox;
  solidAsLoaded_ = loaded.solidMode;
  colorDialogColor = loaded.fontColor;
  // The hidden picture the preview samples; nothing replaces it in the dialog.
  drawSamplePhoto(samplePhoto);

  showNames(s.picturesBox, d.visPicturesBox);
  showNames(s.musicBox, d.visMusicBox);

  // At design neither radio button is selected: selecting either runs its handler.
  if (loaded.slideShowMode) {
    s.slideShowMode = true;
    veltraShowRadioClick();  // ticks solid as loaded
    d.visPicturesBox.enabled = d.solid.enabled = d.filesButton.enabled = d.fitPictures.enabled = true;
  } else {
    veltraScreenRadioClick();
  }
  d.fitPictures.setChecked(loaded.extensions.fitPictures);
  d.glyphsText.setText(loaded.extensions.glyphs.text);
  d.glyphsMirrored.setChecked(loaded.extensions.glyphs.mirrored);
  d.glyphSetBox.setKind(loaded.extensions.glyphs.kind);
  if (loaded.musicEnabled) {
    d.muzon.setChecked(true);
    d.visMusicBox.enabled = true;
  }

  // The bars clamp a level outside 1..5 to their nearest end.
  d.dopIntensivityBar.setPosition(loaded.intensity - 1);
  d.dopXtensivityBar.setPosition(loaded.lengthFactor - 1);
  d.dopSpeedBar.setPosition(loaded.speed - 1);

  // The font dialog opens with a cell height.
  s.font.height = std::abs(s.font.height);

  d.firstSymbColorShape.fill = loaded.headColor;
  d.fontColorShape.fill = loaded.fontColor;
  d.backColorShape.fill = loaded.backColor;

  // The automatic size box already shows the flag as loaded; the phase timer the form
  // starts next draws the first preview.
  setVisible(true, {&d.intensivityBox, &d.xtensivityBox, &d.speedBox, &d.colorsBox, &d.fontPanel});
  setVisible(true, {&d.veltraScreenRadio, &d.veltraShowRadio, &d.visPicturesBox, &d.filesPanel, &d.solid,
                    &d.fitPictures, &d.Bevel1, &d.visMusicBox, &d.muzonPanel, &d.muzon, &d.applyButton,
                    &d.defaultButton, &d.aboutImage1, &d.bkImageControl, &d.glyphSetBox, &d.glyphsMirrored,
                    &d.glyphsText});
}

// --- Mode, solid, sliders.

void DialogModel::veltraScreenRadioClick() {
  DialogControls& d = *this;
  d.veltraShowRadio.setChecked(false);
  d.solid.setChecked(false);
  setEnabled(false, {&d.visPicturesBox, &d.solid, &d.fitPictures, &d.filesButton, &d.fileDeleteButton,
                     &d.fileClearButton});
  customization();
}

void DialogModel::veltraShowRadioClick() {
  DialogControls& d = *this;
  d.veltraShowRadio.setChecked(true);
  // The solid setting as loaded: switching back restores it, whatever the box showed.
  if (solidAsLoaded_) d.solid.setChecked(true);
  setEnabled(true, {&d.visPicturesBox, &d.solid, &d.fitPictures, &d.filesButton, &d.fileDeleteButton,
                    &d.fileClearButton});
  customization();
}

void DialogModel::solidClick() { customization(); }

// The custom set's text is typed only while that set is chosen.
void DialogModel::glyphSetBoxChange() {
  glyphsText.enabled = glyphSetBox.kind() == GlyphSetKind::Custom;
  customization();
}

// What is kept of a typed text is what the file can hold: one line of UTF-8.
void DialogModel::glyphsTextChange() {
  glyphsText.setText(keptGlyphText(glyphsText.text()));
  customization();
}
void DialogModel::dopIntensivityBarChange() { customization(); }
void DialogModel::dopXtensivityBarChange() { customization(); }

// Inverts the music controls on every change of the box, so they stay enabled exactly
// while it is ticked.
void DialogModel::muzonClick() {
  DialogControls& d = *this;
  for (Control* c : std::initializer_list<Control*>{&d.visMusicBox, &d.muzonFileButton, &d.muzonDeleteButton,
                                                    &d.muzonClearButton})
    c->enabled = !c->enabled;
}

// --- Font.

// The font is kept as the dialog returned it (a character height stays negative, and the
// font dialog opens with it next time); the preview sets its own height.
void DialogModel::fontButtonClick() {
  Font chosen = edited.font;
  if (!services->executeFontDialog(chosen)) return;
  edited.font = chosen;
  customization();
}

// The box has flipped the flag; the redraw comes with the phase timer's next tick.
void DialogModel::autoFontBoxClick() { host_.redrawPreviewSoon(); }

// --- Colours: one colour dialog shared by the three swatches.

void DialogModel::pickColor(Shape& swatch) {
  Color color = colorDialogColor;
  if (!services->executeColorDialog(color)) return;
  colorDialogColor = color;
  swatch.fill = color;
  customization();
}

void DialogModel::firstSymbColorShapeMouseUp() { pickColor(firstSymbColorShape); }
void DialogModel::fontColorShapeMouseUp() { pickColor(fontColorShape); }
void DialogModel::backColorShapeMouseUp() { pickColor(backColorShape); }

// --- The two lists.

// The files the dialog returned go before the marker, up to the list's capacity.
void DialogModel::addFromDialog(FileDialogKind kind, FileDialogState& dialog, PathList& list, ListBox& vis) {
  const size_t entries = list.markerIndex();
  dialog.folder =
      entries > 0 ? std::filesystem::path(list[entries - 1]).parent_path().string() : std::string();
  services->executeOpenDialog(kind, dialog);
  if (!dialog.fileName.empty()) {
    const size_t left = list.addBeforeMarker(dialog.files);
    showNames(list, vis);
    if (left > 0)
      host_.informationBox("A list holds at most " + std::to_string(kMaxListEntries) +
                           " files: " + std::to_string(left) + " of the chosen files were not added.");
  }
  // A dialog cancelled next time then adds nothing.
  dialog.fileName.clear();
}

void DialogModel::filesButtonClick() {
  addFromDialog(FileDialogKind::Pictures, OpenPictureDialog1, edited.picturesBox, visPicturesBox);
}
void DialogModel::muzonFileButtonClick() {
  addFromDialog(FileDialogKind::Music, OpenDialog1, edited.musicBox, visMusicBox);
}
void DialogModel::fileDeleteButtonClick() { deleteSelected(edited.picturesBox, visPicturesBox); }
void DialogModel::muzonDeleteButtonClick() { deleteSelected(edited.musicBox, visMusicBox); }
void DialogModel::fileClearButtonClick() { clearList(edited.picturesBox, visPicturesBox); }
void DialogModel::muzonClearButtonClick() { clearList(edited.musicBox, visMusicBox); }

void DialogModel::visPicturesBoxKeyPress(char key) {
  if (key == '\b') fileDeleteButtonClick();
}

void DialogModel::visMusicBoxKeyPress(char key) {
  if (key == '\b') muzonDeleteButtonClick();
}

// --- SAVE and DEFAULT.

void DialogModel::applyButtonClick() { host_.saveSettings(savedSettings()); }

Settings DialogModel::savedSettings() const {
  Settings saved = edited;
  saved.slideShowMode = saved.slideShowMode && saved.picturesBox.count > 0;
  saved.musicEnabled = saved.musicEnabled && saved.musicBox.count > 0;
  return saved;
}

// The controls as the default settings file sets them; the lists, the solid box and the
// colour dialog's colour stay.
void DialogModel::defaultButtonClick() {
  DialogControls& d = *this;
  const Settings defaults = defaultSettings();
  (defaults.slideShowMode ? d.veltraShowRadio : d.veltraScreenRadio).setChecked(true);
  d.muzon.setChecked(defaults.musicEnabled);
  d.dopIntensivityBar.setPosition(defaults.intensity - 1);
  d.dopXtensivityBar.setPosition(defaults.lengthFactor - 1);
  d.dopSpeedBar.setPosition(defaults.speed - 1);
  edited.font.name = defaults.font.name;
  edited.font.height = defaults.font.height;
  edited.font.style = defaults.font.style;
  d.firstSymbColorShape.fill = defaults.headColor;
  d.fontColorShape.fill = defaults.fontColor;
  d.backColorShape.fill = defaults.backColor;
  d.autoFontBox.setChecked(defaults.autoFontSize);
  d.fitPictures.setChecked(ExtensionSettings{}.fitPictures);
  const GlyphChoice glyphs = ExtensionSettings{}.glyphs;
  d.glyphSetBox.setKind(glyphs.kind);
  d.glyphsMirrored.setChecked(glyphs.mirrored);
  d.glyphsText.setText(glyphs.text);
  customization();
}

// --- The about picture.

void DialogModel::aboutImage1MouseMove() {
  aboutImage1.visible = false;
  aboutImage2.visible = true;
}

void DialogModel::FormMouseMove() {
  if (!aboutImage2.visible) return;
  aboutImage1.visible = true;
  aboutImage2.visible = false;
}

void DialogModel::defaultButtonMouseMove() { FormMouseMove(); }

void DialogModel::aboutImage2Click() {
  aboutImage1.visible = true;
  aboutImage2.visible = false;
  services->showAboutBox();
}

}  // namespace veltra
