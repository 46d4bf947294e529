// Handlers of the slide show still to come: the end-of-show message.
#include "app/form.h"

namespace veltra {

void TForm1::endTimerTimer() {}
uint16_t TForm1::messageMargin() { return 0; }

}  // namespace veltra
