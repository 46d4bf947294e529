#include "app/saver_lead.h"

#include "app/form.h"
#include "app/saver_target.h"

namespace veltra {

std::string leadLockPath() {
  std::string path = InstanceLock::defaultPath();
  path.insert(path.size() - std::string_view(".lock").size(), "-lead");
  return path;
}

SaverLead::SaverLead(TForm1& form, TimerDriver& timers)
    : form_(form), lock_(std::make_unique<InstanceLock>(leadLockPath())) {
  form_.follower = !lock_->acquired();
  if (!form_.follower) return;
  retry_ = std::make_unique<Timer>(timers, kRetryMs, [this] {
    lock_ = std::make_unique<InstanceLock>(leadLockPath());
    if (!lock_->acquired()) return;
    retry_->setEnabled(false);
    form_.guarded([this] { form_.takeTheLead(); });
  });
  retry_->setEnabled(true);
}

}  // namespace veltra
