#include "app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

namespace veltra {

namespace {

constexpr const char* kLockName = "veltra-tarnith.lock";

// A descriptor closed when it goes out of scope.
struct FolderFd {
  int fd;
  ~FolderFd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::string InstanceLock::defaultPath() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    std::string dir = runtime;
    if (access(dir.c_str(), W_OK) == 0) return dir + "/" + kLockName;
  }
  // The temporary folder is shared with every user: anyone could have put something at a
  // fixed name there, so the lock goes into a folder of our own.
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (tmp && *tmp) ? tmp : "/tmp";
  return dir + "/veltra-tarnith-" + std::to_string(getuid()) + "/" + kLockName;
}

void InstanceLock::fail(const std::string& what, int error) {
  problem_ = what;
  if (error != 0) problem_ += std::string(": ") + std::strerror(error);
}

// The lock's folder, opened without following a link; made private when missing.
int InstanceLock::openFolder(const std::string& folder) {
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(folder.c_str(), flags);
  if (fd < 0 && errno == ENOENT && mkdir(folder.c_str(), 0700) == 0) fd = open(folder.c_str(), flags);
  if (fd < 0) {
    fail(folder, errno);
    return -1;
  }
  struct stat st {};
  // A folder of another user, or one others may write in, could hold anyone's file.
  if (fstat(fd, &st) != 0 || st.st_uid != getuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    close(fd);
    fail(folder + " is not a private folder of this user", 0);
    return -1;
  }
  return fd;
}

InstanceLock::InstanceLock(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const FolderFd dir{openFolder(folder)};
  if (dir.fd < 0) return;
  // O_CLOEXEC: a child process must not inherit (and so prolong) the lock. O_NONBLOCK: a
  // FIFO of that name cannot hold the start.
  const int fd = openat(dir.fd, name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    fail(path, errno);
    return;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
    close(fd);
    fail(path + " is not a file of this user", 0);
    return;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK)
      heldElsewhere_ = true;
    else
      fail(path, error);
    return;
  }
  fd_ = fd;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

bool takeSingleInstanceLock(std::optional<InstanceLock>& slot) {
  const InstanceLock& lock = slot.emplace(InstanceLock::defaultPath());
  if (lock.heldElsewhere()) return false;
  if (!lock.acquired())
    std::fprintf(stderr, "Veltra Tarnith: no single-instance lock (%s); running without it\n",
                 lock.problem().c_str());
  return true;
}

std::string leadLockPath() {
  std::string path = InstanceLock::defaultPath();
  path.insert(path.size() - std::string_view(".lock").size(), "-lead");
  return path;
}

std::function<bool()> leadLockTaker() {
  return [held = std::shared_ptr<InstanceLock>()]() mutable {
    held = std::make_shared<InstanceLock>(leadLockPath());
    return held->acquired();
  };
}

}  // namespace veltra
