// Placeholder until the code rain lands.
#include "app/form.h"

namespace veltra {

void TForm1::veltraScreen() { dopTimer.setEnabled(true); }
void TForm1::ScreenTimerTimer() {}

}  // namespace veltra
