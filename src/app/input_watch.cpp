// The input watch of the running saver and the "SYSTEM FAILED" exit.
#include "app/input_watch.h"

#include <cstdint>

#include "app/form.h"

namespace veltra {

namespace {

constexpr int kMoveTolerance = 5;  // pixels on either axis that never end the saver
constexpr int kPauseMs = 1000;
constexpr const char* kFailedText = "SYSTEM FAILED";
constexpr const char* kBoxText = "RSYSTEM FAILEDR";  // the text plus one "R" of margin each side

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

namespace {

// Paints the box straight onto the window, holds it a second, then closes the window.
void exitSequence(TForm1& form) {
  Canvas& c = form.canvas();
  FieldState& s = form.state;
  const int clientWidth = form.windowSurface().width();
  const int clientHeight = form.windowSurface().height();

  c.brushColor = s.backColor;
  c.penColor = s.fontColor;
  c.font.color = s.fontColor;
  c.font.name = "Courier New";
  c.font.style = kBold;
  c.font.height = clientHeight / 40 >= 16 ? clientHeight / 40 : 16;
  s.closing = true;

  const int boxWidth = c.textWidth(kBoxText);
  const int h = c.textHeight("R");
  c.rectangle((clientWidth - boxWidth) / 2, (clientHeight - h - h / 2) / 2, (boxWidth + clientWidth) / 2,
              (h + clientHeight + h / 2) / 2);
  const Size outer = form.host().window.outerSize();
  c.textOut((outer.width - c.textWidth(kFailedText)) / 2, (outer.height - h) / 2, kFailedText);

  form.dopTimer.setEnabled(true);
  // The pause blocks the UI thread: the box must be on the screen before it starts.
  form.host().window.present(form.windowSurface());
  form.host().window.sleep(kPauseMs);
  form.Close();
}

}  // namespace

void TForm1::deactivateScrSaver(const Message& message) {
  if (state.musicEnabled) checkMusicEnd();
  if (inputWatch.endsSaver(message)) exitSequence(*this);
}

}  // namespace veltra
