// The end-of-show message, typed on a black screen one character per step, and the slide
// show's frames that time it.
#include "slideshow/end_message.h"

#include <algorithm>
#include <vector>

#include "slideshow/slide_show.h"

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
  // The first step blackened the whole window; later ones change only the text they type.
  const bool blackened = messagePos == 0;
  auto show = [&](int x, std::string_view text) {
    if (blackened) return window_.invalidate();
    const Rect cell =
        clippedTo({x, left, wc.textWidth(text), wc.textHeight(text)}, {surface_.width(), surface_.height()});
    window_.invalidateRects(cell.empty() ? std::vector<Rect>{} : std::vector<Rect>{cell});
  };
  if (messagePos > 63) {
    wc.textOut(left, left, kClosingLine);
    show(left, kClosingLine);
    typedMessage.clear();
    reset();
    return Step::Closed;
  }
  ++messagePos;
  const char c = kEndMessage[messagePos - 1];
  const int x = left + wc.textWidth(typedMessage);
  wc.textOut(x, left, {&c, 1});
  typedMessage += c;
  show(x, {&c, 1});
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

NextFrame SlideShow::endTimerTimer() {
  switch (messageStep_) {
    case MessageStep::LastPicture:
      // The last picture stays before the screen turns black.
      messageStep_ = MessageStep::PauseOver;
      return NextFrame::after(kHoldMs);
    case MessageStep::PauseOver:
      // A black window, and the typing goes on.
      surface_.canvas().fillRect(Rect{0, 0, surface_.width(), surface_.height()}, rgb(0, 0, 0));
      window_.invalidate();
      messageStep_ = MessageStep::Typing;
      return NextFrame::after(kMessageFrameMs);
    case MessageStep::Typing:
      if (message.blankNext()) {
        messageStep_ = MessageStep::BlankWaited;
        return NextFrame::after(kBlankWaitMs);
      }
      [[fallthrough]];
    case MessageStep::BlankWaited:
      messageStep_ = MessageStep::Typing;
      switch (message.type()) {
        case EndMessage::Step::Typed:
          return NextFrame::after(kMessageFrameMs);
        case EndMessage::Step::Pause:
          messageStep_ = MessageStep::PauseOver;
          return NextFrame::after(kMessagePauseMs);
        case EndMessage::Step::Closed:
          messageStep_ = MessageStep::ClosingLine;
          return NextFrame::after(kMessagePauseMs);
      }
      break;
    case MessageStep::ClosingLine:
      break;
  }
  // The closing line has stood its time: the show is over, and starts again from the file.
  messageStep_ = MessageStep::LastPicture;
  return NextFrame::done();
}

}  // namespace veltra
