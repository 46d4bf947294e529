// Placeholder until the slide show lands.
#include "app/form.h"

namespace veltra {

void TForm1::veltraShow() { dopTimer.setEnabled(true); }
void TForm1::slideShowSetup() {}
void TForm1::ShowTimerTimer() {}
void TForm1::digitTimerTimer() {}
void TForm1::changeTimerTimer() {}
void TForm1::endTimerTimer() {}

}  // namespace veltra
