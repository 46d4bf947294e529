// Placeholder until the settings dialog lands.
#include "app/form.h"

namespace veltra {

void TForm1::fillDialogControls() {}
void TForm1::customization() {}

}  // namespace veltra
