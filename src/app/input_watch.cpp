// Placeholder until the input watch lands.
#include "app/form.h"

namespace veltra {

void TForm1::deactivateScrSaver(const Message&) {}

}  // namespace veltra
