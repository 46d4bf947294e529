#pragma once
#include <string>

namespace veltra {

// The single-instance rule: an advisory lock held for the life of the process. A killed
// instance releases it with its file descriptors, so no stale lock survives a crash.
class InstanceLock {
 public:
  // The lock file: $XDG_RUNTIME_DIR/veltra-tarnith.lock when writable, else a per-user
  // name in the temporary folder.
  static std::string defaultPath();

  explicit InstanceLock(const std::string& path);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // False when another process holds the lock (or the file cannot be opened at all).
  bool acquired() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace veltra
