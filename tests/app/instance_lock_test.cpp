// The single-instance lock: a second holder is refused, and whatever sits where the lock
// would go never keeps the program from starting.
#include "app/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "test_support.h"

namespace veltra {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The environment of a session without a runtime folder, its temporary folder a fresh one.
class NoRuntimeFolder {
 public:
  NoRuntimeFolder() {
    save("XDG_RUNTIME_DIR", runtime_);
    save("TMPDIR", tmp_);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", dir.path().c_str(), 1);
  }
  ~NoRuntimeFolder() {
    restore("XDG_RUNTIME_DIR", runtime_);
    restore("TMPDIR", tmp_);
  }
  // The private folder the lock goes into.
  fs::path folder() const { return dir.path() / ("veltra-tarnith-" + std::to_string(::getuid())); }

  TempDir dir;

 private:
  static void save(const char* name, std::optional<std::string>& into) {
    if (const char* v = std::getenv(name)) into = v;
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  std::optional<std::string> runtime_, tmp_;
};

TEST(InstanceLock, AFreshPrivateFolderIsMadeAndASecondHolderIsRefused) {
  NoRuntimeFolder env;
  EXPECT_EQ(InstanceLock::defaultPath(), (env.folder() / "veltra-tarnith.lock").string());
  std::optional<InstanceLock> first, second;
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(takeSingleInstanceLock(first));
  EXPECT_FALSE(takeSingleInstanceLock(second));  // another open file of the same lock
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(first->acquired());
  EXPECT_TRUE(second->heldElsewhere());
  struct stat st {};
  ASSERT_EQ(::lstat(env.folder().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
  first.reset();  // released with the process's file: the next start has it
  std::optional<InstanceLock> third;
  EXPECT_TRUE(takeSingleInstanceLock(third));
  EXPECT_TRUE(third->acquired());
}

TEST(InstanceLock, ARuntimeFolderHoldsTheLock) {
  NoRuntimeFolder env;
  TempDir runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  EXPECT_EQ(InstanceLock::defaultPath(), runtime.dir() + "veltra-tarnith.lock");
  ::chmod(runtime.path().c_str(), 0700);
  InstanceLock lock(InstanceLock::defaultPath());
  EXPECT_TRUE(lock.acquired());
}

// Anything another user (or a mistake) put where the lock would go: the program says so on
// stderr and starts without the guard.
TEST(InstanceLock, WhatCannotBeLockedIsReportedAndTheProgramStarts) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& elsewhere)> make;
  };
  const Case cases[] = {
      {"a file in the folder's place",
       [](const fs::path& folder, const fs::path&) { std::ofstream(folder) << "x"; }},
      {"a link to a folder of ours",
       [](const fs::path& folder, const fs::path& elsewhere) {
         fs::create_directory(elsewhere);
         ::chmod(elsewhere.c_str(), 0700);
         fs::create_symlink(elsewhere, folder);
       }},
      {"a folder anyone may write in",
       [](const fs::path& folder, const fs::path&) {
         fs::create_directory(folder);
         ::chmod(folder.c_str(), 0777);
       }},
      {"a folder in the lock file's place",
       [](const fs::path& folder, const fs::path&) {
         fs::create_directories(folder / "veltra-tarnith.lock");
         ::chmod(folder.c_str(), 0700);
       }},
      {"a link in the lock file's place",
       [](const fs::path& folder, const fs::path& elsewhere) {
         fs::create_directory(folder);
         ::chmod(folder.c_str(), 0700);
         std::ofstream(elsewhere) << "";
         fs::create_symlink(elsewhere, folder / "veltra-tarnith.lock");
       }},
      {"a FIFO in the lock file's place",
       [](const fs::path& folder, const fs::path&) {
         fs::create_directory(folder);
         ::chmod(folder.c_str(), 0700);
         ::mkfifo((folder / "veltra-tarnith.lock").c_str(), 0600);
       }},
      // Last: where it cannot be made, the cases before it have run.
      {"another user's folder",
       [](const fs::path& folder, const fs::path&) {
         fs::create_directory(folder);
         ::chmod(folder.c_str(), 0700);
         if (::geteuid() != 0 || ::chown(folder.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "needs root";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoRuntimeFolder env;
    c.make(env.folder(), env.dir.path() / "elsewhere");
    if (::testing::Test::IsSkipped()) return;
    std::optional<InstanceLock> lock;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(takeSingleInstanceLock(lock));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(lock->acquired());
    EXPECT_FALSE(lock->heldElsewhere());
    EXPECT_NE(said.find("no single-instance lock"), std::string::npos) << said;
    EXPECT_NE(said.find(env.folder().string()), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace veltra
