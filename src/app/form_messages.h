#pragma once
#include "host/message_sink.h"

namespace veltra {

class TForm1;

// Hands a host's messages to the form's handlers. What a message does depends on how the form
// runs: the stand-alone saver watches the input (deactivateScrSaver); under a screen-saver
// daemon the input is the daemon's, but the music still moves on when a track ends; the
// dialog only closes. A close from outside the logic runs FormClose in every mode.
class FormMessages : public MessageSink {
 public:
  enum class Mode { None, InputWatch, MusicOnly };
  explicit FormMessages(TForm1& form, Mode mode = Mode::None) : form_(form), mode_(mode) {}
  void setMode(Mode mode) { mode_ = mode; }
  Mode mode() const { return mode_; }
  void message(const Message& message) override;

 private:
  TForm1& form_;
  Mode mode_;
};

}  // namespace veltra
