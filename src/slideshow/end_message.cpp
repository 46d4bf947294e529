// The end-of-show message, typed on a black screen one character per tick with the phase
// timer timing every pause.
#include "slideshow/end_message.h"

#include <algorithm>

#include "app/form.h"

namespace veltra {

namespace {

constexpr Color kMessageGreen = rgb(0, 128, 0);

// Fills the whole window black without touching the canvas's own brush.
void blacken(TForm1& form) {
  form.canvas().fillRect(Rect{0, 0, form.windowSurface().width(), form.windowSurface().height()}, 0);
}

}  // namespace

uint16_t TForm1::messageMargin() { return static_cast<uint16_t>(windowSurface().height() / 10); }

void TForm1::endTimerTimer() {
  FieldState& s = state;
  Canvas& wc = canvas();
  // The last picture stays 5 s before the screen turns black.
  if (s.messagePos == 0 && !s.messagePhase) {
    s.messagePhase = true;
    dopTimer.setInterval(5000);
    dopTimer.setEnabled(true);
    endTimer.setEnabled(false);
    return;
  }
  if (s.messagePos == 0) {
    blacken(*this);
    wc.brushColor = wc.penColor = 0;
    wc.font.name = "courier new";
    wc.font.style = kBold;
    wc.font.height = std::max(windowSurface().height() / 40, 16);
    wc.font.color = kMessageGreen;
  }
  const int margin = messageMargin();
  if (s.messagePos > 63) {
    s.messagePhase = false;
    s.restartPending = true;
    wc.textOut(margin, margin, kClosingLine);
    dopTimer.setInterval(4000);
    s.typedMessage.clear();
    s.messagePos = 0;
    s.firstBreakDone = s.secondBreakDone = false;
    dopTimer.setEnabled(true);
    endTimer.setEnabled(false);
    host().window.invalidate();
    return;
  }
  ++s.messagePos;
  const char c = kEndMessage[s.messagePos - 1];
  if (c == ' ') host().window.sleep(100);
  wc.textOut(margin + wc.textWidth(s.typedMessage), margin, {&c, 1});
  s.typedMessage += c;
  host().window.invalidate();
  auto pause = [&] {
    dopTimer.setInterval(4000);
    dopTimer.setEnabled(true);
    endTimer.setEnabled(false);
  };
  if (s.messagePos % 17 == 0 && !s.firstBreakDone) {
    pause();
    s.firstBreakDone = true;
    s.typedMessage.clear();
  } else if (s.messagePos % 39 == 0 && !s.secondBreakDone) {
    pause();
    s.secondBreakDone = true;
    s.typedMessage.clear();
  } else if (s.messagePos > 63) {
    pause();
  }
}

}  // namespace veltra
