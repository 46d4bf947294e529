#pragma once
#include <functional>
#include <memory>

#include "host/timer.h"

namespace veltra {

class TForm1;

// Of several copies run at once (a daemon's copy per monitor and its preview, a locker's copy
// per output), the first plays the music and keeps the settings file; the others follow.
class SaverLead {
 public:
  // Takes the lead when `tryLead` can (it holds the lead for as long as it lives); a follower
  // tries again every second, since the copy it follows may be about to end (a daemon's
  // preview before its full screen).
  SaverLead(TForm1& form, TimerDriver& timers, std::function<bool()> tryLead);

 private:
  static constexpr int kRetryMs = 1000;
  TForm1& form_;
  std::function<bool()> tryLead_;
  std::unique_ptr<Timer> retry_;
};

}  // namespace veltra
