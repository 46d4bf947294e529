// The settings file's place: beside the program, or in the user's configuration folder.
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include "posix_files.h"
#include "test_support.h"

namespace veltra {
namespace {

using test::ReadOnly;
using test::ScopedEnv;
using test::TempDir;

TEST(SettingsFile, WherePathsPointTo) {
  TempDir program, config;
  // A writable program folder keeps the file.
  EXPECT_EQ(settingsPathFor(program.dir(), config.dir()), program.dir() + "VeltraTarnith.dat");
  program.write("VeltraTarnith.dat", defaultSettingsText());
  ReadOnly readOnly(program.path());
  if (!readOnly.ok()) GTEST_SKIP() << "cannot make a folder read-only here";
  // A file already there is used even when the folder is read-only.
  EXPECT_EQ(settingsPathFor(program.dir(), config.dir()), program.dir() + "VeltraTarnith.dat");
  // The configuration folder, with or without its trailing separator.
  TempDir empty;
  ReadOnly emptyReadOnly(empty.path());
  ASSERT_TRUE(emptyReadOnly.ok());
  EXPECT_EQ(settingsPathFor(empty.dir(), config.path().string()),
            config.dir() + "veltra-tarnith/VeltraTarnith.dat");
  EXPECT_EQ(settingsPathFor(empty.dir(), config.dir()), config.dir() + "veltra-tarnith/VeltraTarnith.dat");
  // No configuration folder known: the program folder, which then fails loudly.
  EXPECT_EQ(settingsPathFor(empty.dir(), ""), empty.dir() + "VeltraTarnith.dat");
}

TEST(SettingsFile, ConfigHomeFromTheEnvironment) {
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/x/config");
    EXPECT_EQ(userConfigHome(), "/x/config");
  }
  ScopedEnv home("HOME", "/home/someone");
  for (const char* xdgValue : {"", "relative/config"}) {
    ScopedEnv xdg("XDG_CONFIG_HOME", xdgValue);
    EXPECT_EQ(userConfigHome(), "/home/someone/.config") << xdgValue;
  }
}

}  // namespace
}  // namespace veltra
