/*
 * Turns a message into at most one guarded form call, with close tested before the mode.
 */
#include "app/form_messages.h"

#include "app/form.h"

namespace veltra {

void FormMessages::message(const Message& m) {
  if (m.id == msg::kClose) return form_.guarded([this] { form_.FormClose(); });
  switch (mode_) {
    case Mode::InputWatch:
      form_.guarded([this, &m] { form_.deactivateScrSaver(m); });
      break;
    case Mode::MusicOnly:
      // checkMusicEnd repeats this test; here it spares the guarded call.
      if (form_.run.settings.musicEnabled) form_.guarded([this] { form_.checkMusicEnd(); });
      break;
    case Mode::None:
      break;
  }
}

}  // namespace veltra
