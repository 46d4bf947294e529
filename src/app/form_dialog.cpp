// The settings dialog inside the main window: the window's settings handed to the dialog
// model at start-up, and what the model asks of the window.
#include "app/form.h"
#include "settings/extension_file.h"
#include "settings/settings_file.h"

namespace veltra {

void TForm1::fillDialogControls() {
  dialog.fillDialogControls(run.settings);
}

void TForm1::customization() { dialog.customization(); }

Size TForm1::DialogSide::screenSize() { return form_.host().window.screenSize(); }

void TForm1::DialogSide::informationBox(const std::string& text) { form_.host().window.informationBox(text); }

void TForm1::DialogSide::errorBox(const std::string& text) { form_.host().window.errorBox(text); }

// The second file after the first: it holds what VeltraTarnith.dat has no line for.
void TForm1::DialogSide::saveSettings(const Settings& settings) {
  const std::string path = form_.settingsPath();
  writeSettingsFile(path, formatSettings(settings));
  saveExtensionFile(extensionPathFor(path), settings.extensions);
}

// The phase timer's next tick redraws the preview (its branch for the dialog).
void TForm1::DialogSide::redrawPreviewSoon() { form_.dopTimer.setEnabled(true); }

}  // namespace veltra
