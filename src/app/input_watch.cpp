// The input watch of the running saver and the "SYSTEM FAILED" exit.
#include "app/input_watch.h"

#include <cstdint>

#include "app/form.h"

namespace veltra {

namespace {

constexpr int kMoveTolerance = 5;  // pixels on either axis that never end the saver

// The pointer of a mouse message against the start position. The coordinates are the
// message's 16-bit halves taken unsigned; 64-bit differences keep the test exact for any
// start position.
bool movedTooFar(uint32_t lParam, Point start) {
  const int64_t dx = int64_t{lParam & 0xFFFF} - start.x;
  const int64_t dy = int64_t{lParam >> 16} - start.y;
  return dx > kMoveTolerance || dx < -kMoveTolerance || dy > kMoveTolerance || dy < -kMoveTolerance;
}

}  // namespace

bool InputWatch::endsSaver(const Message& message) const {
  switch (message.id) {
    case msg::kMouseMove:
      return movedTooFar(message.lParam, startCursor);
    case msg::kKeyDown:
    case msg::kKeyUp:
    case msg::kSysKeyDown:
    case msg::kSysKeyUp:
    case msg::kActivate:
    case msg::kNcActivate:
    case msg::kActivateApp:
    case msg::kLButtonDown:
    case msg::kRButtonDown:
    case msg::kMButtonDown:
      return true;
    default:
      return false;
  }
}

void TForm1::deactivateScrSaver(const Message& message) {
  if (run.settings.musicEnabled) checkMusicEnd();
  if (!inputWatch.endsSaver(message)) return;
  session.showExitBox();
  Close();
}

}  // namespace veltra
