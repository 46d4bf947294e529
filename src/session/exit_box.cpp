// The "SYSTEM FAILED" box the saver shows when input ends it.
#include "session/saver_session.h"

namespace veltra {

namespace {

constexpr const char* kFailedText = "SYSTEM FAILED";
constexpr const char* kBoxText = "RSYSTEM FAILEDR";  // the text plus one "R" of margin each side

}  // namespace

void SaverSession::showExitBox() {
  Canvas& c = canvas();
  const int clientWidth = windowSurface_.width();
  const int clientHeight = windowSurface_.height();

  const Settings& settings = run_.settings;
  c.brushColor = settings.backColor;
  c.penColor = settings.fontColor;
  c.font.color = settings.fontColor;
  c.font.name = "Courier New";
  c.font.style = kBold;
  c.font.height = clientHeight / 40 >= 16 ? clientHeight / 40 : 16;
  phase_ = Phase::Closing;

  const int boxWidth = c.textWidth(kBoxText);
  const int h = c.textHeight("R");
  c.rectangle((clientWidth - boxWidth) / 2, (clientHeight - h - h / 2) / 2, (boxWidth + clientWidth) / 2,
              (h + clientHeight + h / 2) / 2);
  // The text is centred in the outer size, which for the borderless saver window is the client's.
  c.textOut((clientWidth - c.textWidth(kFailedText)) / 2, (clientHeight - h) / 2, kFailedText);

  dopTimer.setEnabled(true);
  // On the screen before the close holds it there.
  window_.present(windowSurface_);
}

}  // namespace veltra
