// The end-of-show message, typed on a black screen one character per step; the pauses in
// between are timed by whoever runs it.
#include "slideshow/end_message.h"

#include <algorithm>

namespace veltra {

namespace {

constexpr Color kMessageGreen = rgb(0, 128, 0);

}  // namespace

EndMessage::Step EndMessage::type() {
  Canvas& wc = surface_.canvas();
  if (messagePos == 0) {
    // The whole window black without touching the canvas's own brush.
    wc.fillRect(Rect{0, 0, surface_.width(), surface_.height()}, 0);
    wc.brushColor = wc.penColor = 0;
    wc.font.name = "courier new";
    wc.font.style = kBold;
    wc.font.height = std::max(surface_.height() / 40, 16);
    wc.font.color = kMessageGreen;
  }
  const int left = margin();
  if (messagePos > 63) {
    wc.textOut(left, left, kClosingLine);
    typedMessage.clear();
    reset();
    window_.invalidate();
    return Step::Closed;
  }
  ++messagePos;
  const char c = kEndMessage[messagePos - 1];
  if (c == ' ') window_.sleep(100);
  wc.textOut(left + wc.textWidth(typedMessage), left, {&c, 1});
  typedMessage += c;
  window_.invalidate();
  if (messagePos % 17 == 0 && !firstBreakDone) {
    firstBreakDone = true;
    typedMessage.clear();
    return Step::Pause;
  }
  if (messagePos % 39 == 0 && !secondBreakDone) {
    secondBreakDone = true;
    typedMessage.clear();
    return Step::Pause;
  }
  return messagePos > 63 ? Step::Pause : Step::Typed;
}

}  // namespace veltra
