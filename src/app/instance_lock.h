#pragma once
#include <functional>
#include <optional>
#include <string>

namespace veltra {

// The single-instance rule: an advisory lock held for the life of the process. A killed
// instance releases it with its file descriptors, so no stale lock survives a crash.
class InstanceLock {
 public:
  // The lock file: $XDG_RUNTIME_DIR/veltra-tarnith.lock when writable, else
  // veltra-tarnith.lock in a private folder of this user in the temporary folder
  // (veltra-tarnith-UID), made when missing.
  static std::string defaultPath();

  // Takes the lock. Its folder must belong to this user and let no one else write in it (it
  // is made, mode 0700, when missing), and the lock file must be a regular file of this
  // user; links are not followed.
  explicit InstanceLock(const std::string& path);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  bool acquired() const { return fd_ >= 0; }
  // Another process holds the lock.
  bool heldElsewhere() const { return heldElsewhere_; }
  // Why the lock could not be had at all (neither acquired nor held elsewhere).
  const std::string& problem() const { return problem_; }

 private:
  int openFolder(const std::string& folder);
  void fail(const std::string& what, int error);

  int fd_ = -1;
  bool heldElsewhere_ = false;
  std::string problem_;
};

// The program's single-instance guard, taken into `slot`. False when another instance runs:
// the program ends. A lock that cannot be had at all is said on stderr and the program runs
// without the guard rather than not at all.
bool takeSingleInstanceLock(std::optional<InstanceLock>& slot);

// Where the first of several copies run at once holds its lock, beside the single-instance
// lock ("...veltra-tarnith.lock" -> "...veltra-tarnith-lead.lock").
std::string leadLockPath();
// Tries the lead lock on every call; the lock, once had, is held for as long as the function is.
std::function<bool()> leadLockTaker();

}  // namespace veltra
