#pragma once
// The settings dialog's model: its controls, the handlers of every control, the live preview
// and what SAVE writes, all on one Settings value of its own: a copy of the loaded settings
// that the controls show and the handlers edit. The views (Qt, Win32) show the controls and
// report the user's actions here; the window that holds the dialog answers through
// DialogHost.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialog/dialog_controls.h"
#include "host/bitmap.h"
#include "host/font.h"
#include "host/geometry.h"
#include "rain/random.h"
#include "settings/settings.h"

namespace veltra {

// What the dialog needs of the window it lives in.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // The primary screen: the automatic font size follows its width.
  virtual Size screenSize() = 0;
  virtual void informationBox(const std::string& text) = 0;
  virtual void errorBox(const std::string& text) = 0;
  // SAVE: writes these settings to the settings file.
  virtual void saveSettings(const Settings& settings) = 0;
  // Asks for a redraw of the preview at the phase timer's next tick.
  virtual void redrawPreviewSoon() = 0;
};

// One column of the preview's field.
struct PreviewColumn {
  uint16_t x = 0;
  int32_t headY = 0;
  uint16_t length = 0;
  uint16_t glowIndex = 0;
  std::vector<uint8_t> symbols;  // 0 is the head
};

struct PreviewStatic {
  uint16_t x = 0;
  uint16_t y = 0;
  uint8_t symbol = 0;
};

// The preview's own field, redrawn from scratch on every change, and its random sequence
// (which runs on from one redraw to the next, so every redraw shows new columns).
struct PreviewState {
  Random random;
  uint16_t columnCount = 0;
  uint16_t maxLength = 0;
  uint16_t staticCount = 0;
  std::vector<PreviewColumn> columns;  // columnCount of them
  std::vector<PreviewStatic> statics;  // staticCount of them
};

// The settings the dialog edits. A base of the model, so that they exist before the
// controls that show them.
struct EditedSettings {
  Settings edited;
};

class DialogModel : private EditedSettings, public DialogControls {
 public:
  explicit DialogModel(DialogHost& host);
  DialogModel(const DialogModel&) = delete;
  DialogModel& operator=(const DialogModel&) = delete;

  // What the controls show and the handlers change: the modes, the colours, the levels, the
  // automatic size, the font (the font dialog's: what it opens with, what the preview draws
  // in and SAVE writes) and both lists.
  Settings& settings() { return edited; }
  const Settings& settings() const { return edited; }

  // Runs a handler the way the host runs every handler: an error ends the handler, is shown
  // in the error box, and the dialog runs on in the state reached.
  void guarded(const std::function<void()>& handler);

  void fillDialogControls(const Settings& loaded);  // steps 4..12 of the dialog start-up
  void customization();                             // redraws the live preview
  // What SAVE writes: the settings, the slide show and the music on only with a list.
  Settings savedSettings() const;

  void veltraScreenRadioClick();
  void veltraShowRadioClick();
  void solidClick();
  void muzonClick();
  void autoFontBoxClick();
  void glyphSetBoxChange();
  void glyphsTextChange();
  void dopIntensivityBarChange();
  void dopXtensivityBarChange();
  void filesButtonClick();
  void fileDeleteButtonClick();
  void fileClearButtonClick();
  void visPicturesBoxKeyPress(char key);
  void muzonFileButtonClick();
  void muzonDeleteButtonClick();
  void muzonClearButtonClick();
  void visMusicBoxKeyPress(char key);
  void firstSymbColorShapeMouseUp();
  void fontColorShapeMouseUp();
  void backColorShapeMouseUp();
  void fontButtonClick();
  void applyButtonClick();
  void defaultButtonClick();
  void aboutImage1MouseMove();
  void FormMouseMove();
  void defaultButtonMouseMove();
  void aboutImage2Click();

  // The colour dialog's Color, shared by the three swatches: the font colour as loaded, then
  // the last colour picked.
  Color colorDialogColor = 0;
  // The hidden picture the slide-show preview samples.
  Bitmap samplePhoto;
  PreviewState preview;

 private:
  void pickColor(Shape& swatch);
  void addFromDialog(FileDialogKind kind, FileDialogState& dialog, PathList& list, ListBox& vis);

  DialogHost& host_;
  // The solid setting as loaded: choosing the slide show again ticks the box as it was.
  bool solidAsLoaded_ = false;
  // The glyph set the preview draws with, made from the edited choice at each redraw.
  GlyphSet previewGlyphs_ = defaultGlyphSet();
};

}  // namespace veltra
