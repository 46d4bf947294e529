// Placeholder until the music playlist lands.
#include "app/form.h"

namespace veltra {

void TForm1::startMusic() {}
void TForm1::checkMusicEnd() {}

}  // namespace veltra
