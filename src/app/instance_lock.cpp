#include "app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace veltra {

std::string InstanceLock::defaultPath() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    std::string dir = runtime;
    if (access(dir.c_str(), W_OK) == 0) return dir + "/veltra-tarnith.lock";
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (tmp && *tmp) ? tmp : "/tmp";
  return dir + "/veltra-tarnith-" + std::to_string(getuid()) + ".lock";
}

InstanceLock::InstanceLock(const std::string& path) {
  // O_CLOEXEC: a child process must not inherit (and so prolong) the lock.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  struct stat st {};
  // Another user's file in a shared folder is not ours to trust.
  if (fstat(fd, &st) != 0 || st.st_uid != getuid() || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return;
  }
  fd_ = fd;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace veltra
