/*
 * Settles at construction whether the form follows; a follower's timer asks again until tryLead
 * succeeds, then stops before the form takes the lead.
 */
#include "app/saver_lead.h"

#include "app/form.h"

namespace veltra {

SaverLead::SaverLead(TForm1& form, TimerDriver& timers, std::function<bool()> tryLead)
    : form_(form), tryLead_(std::move(tryLead)) {
  form_.follower = !tryLead_();
  if (!form_.follower) return;
  retry_ = std::make_unique<Timer>(timers, kRetryMs, [this] {
    if (!tryLead_()) return;
    retry_->setEnabled(false);
    form_.guarded([this] { form_.takeTheLead(); });
  });
  retry_->setEnabled(true);
}

}  // namespace veltra
