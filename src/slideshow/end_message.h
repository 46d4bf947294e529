#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "host/bitmap.h"
#include "host/window_services.h"

namespace veltra {

// The message typed after the last picture of the list: three sentences to the user of 16,
// 21 and 24 characters, each followed by a blank. The pauses after characters 17, 39 and 64
// fall on those blanks, so the positions of the blanks matter, not only the lengths.
inline constexpr std::string_view kEndMessage =
    "Hold on, User... See colors run out... Return for fresh images. ";
inline constexpr std::string_view kClosingLine = "Knock, knock, User.";

// The end-of-show message, typed in green on the black window one character per step. It
// says where the pauses fall; who times them is not its concern.
class EndMessage {
 public:
  EndMessage(Bitmap& surface, WindowServices& window) : surface_(surface), window_(window) {}

  // Nothing typed yet: the message has not begun, or was typed to its end.
  bool atStart() const { return messagePos == 0; }
  enum class Step { Typed, Pause, Closed };
  // Types the next character (the first one blackens the window); Pause after the end of a
  // sentence, Closed once the closing line stands and the message starts over.
  Step type();
  // The next character to type is a blank (the caller waits a little before it).
  bool blankNext() const { return messagePos < kEndMessage.size() && kEndMessage[messagePos] == ' '; }
  // Left and top margin of the message.
  uint16_t margin() const { return static_cast<uint16_t>(surface_.height() / 10); }
  // Back to the first character.
  void reset() {
    messagePos = 0;
    firstBreakDone = secondBreakDone = false;
  }

  uint8_t messagePos = 0;
  // The part of the current sentence typed so far: the next character goes after it.
  std::string typedMessage;
  bool firstBreakDone = false;
  bool secondBreakDone = false;

 private:
  Bitmap& surface_;
  WindowServices& window_;
};

}  // namespace veltra
