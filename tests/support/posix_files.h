#pragma once
// Test helpers for the POSIX file system: environment variables and read-only places.
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace veltra::test {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Makes a file or folder read-only for this process. Root may write anything, so for root
// a read-only bind mount does it; for anyone else taking the write bits away does.
class ReadOnly {
 public:
  explicit ReadOnly(fs::path path) : path_(std::move(path)) {
    if (::geteuid() == 0) {
      mounted_ = ::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
      ok_ = mounted_ &&
            ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    } else {
      old_ = fs::status(path_).permissions();
      fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
      ok_ = true;
    }
  }
  ~ReadOnly() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (old_) fs::permissions(path_, *old_);
  }
  bool ok() const { return ok_; }

 private:
  fs::path path_;
  bool mounted_ = false;
  bool ok_ = false;
  std::optional<fs::perms> old_;
};

}  // namespace veltra::test
