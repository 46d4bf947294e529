// Placeholder until the phase timer lands.
#include "app/form.h"

namespace veltra {

void TForm1::dopTimerTimer() { dopTimer.setEnabled(false); }
void TForm1::codeRainSetup() {}

}  // namespace veltra
