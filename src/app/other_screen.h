#pragma once
#include <string>
#include <utility>

#include "app/form.h"
#include "host/media_player.h"

namespace veltra {

// The saver of one more monitor or output: code rain with the main form's settings, in a
// window of its own (made from `args`), silent.
template <class Window>
struct OtherScreen {
  Window window;
  NullMediaPlayer silence;
  TForm1 form;
  template <class... Args>
  OtherScreen(TimerDriver& timers, const std::string& programDir, Args&&... args)
      : window(std::forward<Args>(args)...), form(Host{window, timers, silence}, programDir) {}
};

}  // namespace veltra
