// The settings file on disk: its place (beside the program, or in the user's configuration
// folder), the links it may be reached through, and the rewrite at the saver's exit.
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "host/error.h"
#include "posix_files.h"
#include "test_support.h"

namespace veltra {
namespace {

namespace fs = std::filesystem;
using test::ReadOnly;
using test::ScopedEnv;
using test::TempDir;
using Lines = std::vector<std::string>;

std::string crlf(const Lines& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// The text of the error a step throws; empty when it throws none.
std::string errorOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const Error& e) {
    return e.what();
  }
  return {};
}

std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A file system of a few kilobytes on a folder (root only).
class TinyFileSystem {
 public:
  explicit TinyFileSystem(fs::path dir) : dir_(std::move(dir)) {
    fs::create_directories(dir_);
    ok_ = ::geteuid() == 0 && ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=32k") == 0;
  }
  ~TinyFileSystem() {
    if (ok_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  bool ok() const { return ok_; }

 private:
  fs::path dir_;
  bool ok_ = false;
};

// Lets no file of this process grow beyond `bytes` (writes past it fail with EFBIG).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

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

// --- Writing: what a write keeps, and what a failing one leaves.

TEST(SettingsFile, AWriteKeepsTheFilesPermissions) {
  TempDir dir;
  const std::string path = dir.dir() + "VeltraTarnith.dat";
  writeSettingsFile(path, defaultSettingsText());
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(static_cast<mode_t>(fs::status(path).permissions()), 0666 & ~mask);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  writeSettingsFile(path, formatSettings(defaultSettings()));
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A save of long lists that a file size limit stops part way.
TEST(SettingsFile, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir.dir() + "VeltraTarnith.dat";
  writeSettingsFile(path, defaultSettingsText());
  Settings s = defaultSettings();
  // About 100 KB of list: more than the limit below lets through.
  s.picturesBox.assign(Lines(2000, dir.dir() + std::string(40, 'p') + ".jpg"));
  s.picturesBox.append("endPictures");
  s.picturesBox.count = 2000;
  const std::string text = formatSettings(s);
  {
    FileSizeLimit limit(8192);
    EXPECT_EQ(errorOf([&] { writeSettingsFile(path, text); }), "File access denied");
  }
  EXPECT_EQ(dir.read("VeltraTarnith.dat"), defaultSettingsText());
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"VeltraTarnith.dat"});
  writeSettingsFile(path, text);  // the same write succeeds without the limit
  EXPECT_GT(dir.read("VeltraTarnith.dat").size(), 100000u);
}

TEST(SettingsFile, AFullDiskLeavesTheOldFileWhole) {
  TempDir dir;
  const fs::path disk = dir.path() / "disk";
  TinyFileSystem tiny(disk);
  if (!tiny.ok()) GTEST_SKIP() << "cannot mount a small file system here";
  const std::string path = (disk / "VeltraTarnith.dat").string();
  writeSettingsFile(path, defaultSettingsText());
  Settings s = defaultSettings();
  s.musicBox.assign(Lines(1000, std::string(60, 'm')));
  s.musicBox.append("endMusic");
  s.musicBox.count = 1000;
  EXPECT_EQ(errorOf([&] { writeSettingsFile(path, formatSettings(s)); }), "File access denied");
  EXPECT_EQ(readSettingsFile(path), defaultSettingsText());
  EXPECT_EQ(namesIn(disk), std::set<std::string>{"VeltraTarnith.dat"});
}

// A program kept under /usr was put there by a package or an install: the file is the user's
// own, also root's, and never lands in a system folder. A copy in a folder of its own (a build
// tree, a copy in a home folder) keeps it beside itself.
TEST(SettingsFile, AProgramUnderUsrKeepsItsFileInTheConfigFolder) {
  TempDir copy, config;
  const std::string inConfig = config.dir() + "veltra-tarnith/VeltraTarnith.dat";
  struct Case {
    std::string programDir;
    std::string expected;
  };
  const Case cases[] = {
      {"/usr/bin/", inConfig},  // root may write /usr/bin: still the config folder
      {"/usr/local/bin/", inConfig},
      {"/usr/games/", inConfig},
      {"/usr/lib/x86_64-linux-gnu/veltra-tarnith/", inConfig},
      {copy.dir(), copy.dir() + "VeltraTarnith.dat"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(settingsPathFor(c.programDir, config.dir()), c.expected) << c.programDir;
}

// Started without HOME (by a service, say), the account's home folder is the user's.
TEST(SettingsFile, ConfigHomeWithoutHomeIsTheAccountsOwn) {
  const passwd* account = ::getpwuid(::geteuid());
  if (!account || !account->pw_dir || account->pw_dir[0] != '/') GTEST_SKIP() << "no home folder in passwd";
  ScopedEnv xdg("XDG_CONFIG_HOME", ""), home("HOME", "");
  EXPECT_EQ(userConfigHome(), std::string(account->pw_dir) + "/.config");
}

// A link in the file's chain is followed only when this user or root made it: one that
// someone else planted in a folder they may write is refused, for reading and for writing,
// and the file it leads to is neither read nor made nor replaced.
TEST(SettingsFile, ALinkOfAnotherUserIsNotFollowed) {
  constexpr uid_t kOtherUser = 65534;
  struct Case {
    const char* name;
    bool ownFirstLink;
    bool middleLink;  // a second link between the first and the file
    bool ownMiddleLink;
    bool targetExists;
    bool followed;
  };
  const Case cases[] = {
      {"our own link", true, false, true, true, true},
      {"our own chain to a file yet to be made", true, true, true, false, true},
      {"another user's link", false, false, true, true, false},
      {"another user's link to a file yet to be made", false, false, true, false, false},
      {"our link to another user's link", true, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir program, elsewhere;
    const fs::path target = elsewhere.path() / "theirs.dat";
    const std::string kept = crlf({"0 0 0", "kept", "13 1", "1 1 1", "1 1 1", "1 1 1", "1 1 1"});
    if (c.targetExists) elsewhere.write("theirs.dat", kept);
    const fs::path middle = program.path() / "middle.dat";
    const fs::path file = program.path() / "VeltraTarnith.dat";
    fs::create_symlink(c.middleLink ? middle : target, file);
    if (c.middleLink) fs::create_symlink(target, middle);
    const auto giveAway = [&](const fs::path& link) {
      if (::lchown(link.c_str(), kOtherUser, kOtherUser) != 0) GTEST_SKIP() << "cannot give a link away here";
    };
    if (!c.ownFirstLink) giveAway(file);
    if (c.middleLink && !c.ownMiddleLink) giveAway(middle);
    if (::testing::Test::IsSkipped()) return;

    const std::string denied = c.followed ? "" : "File access denied";
    if (c.targetExists) {
      std::string read;
      EXPECT_EQ(errorOf([&] { read = readSettingsFile(file.string()); }), denied);
      EXPECT_EQ(read, c.followed ? kept : "");
    }
    EXPECT_EQ(errorOf([&] { writeSettingsFile(file.string(), defaultSettingsText()); }), denied);
    EXPECT_TRUE(fs::is_symlink(file));
    if (c.followed) {
      EXPECT_EQ(elsewhere.read("theirs.dat"), defaultSettingsText());
    } else if (c.targetExists) {
      EXPECT_EQ(elsewhere.read("theirs.dat"), kept);
    } else {
      EXPECT_FALSE(fs::exists(target));
    }
    // Nothing made beside the file either: no temporary file left.
    EXPECT_EQ(namesIn(elsewhere.path()).size(), c.followed || c.targetExists ? 1u : 0u);
  }
}

// --- The rewrite at the saver's exit.

// A list of files that exist, in a folder of the test's own.
struct ExitFixture {
  TempDir dir;
  Lines music, pictures;
  ExitFixture() {
    for (const char* name : {"a.mp3", "b.ogg", "c.wav"}) music.push_back(dir.write(name, "x").string());
    for (const char* name : {"1.jpg", "2.bmp", "3.jpeg", "4.jpg"})
      pictures.push_back(dir.write(name, "x").string());
  }
  std::string path() const { return dir.dir() + "VeltraTarnith.dat"; }
  std::string fileWith(const Lines& head) const {
    Lines lines = head;
    lines.insert(lines.end(), music.begin(), music.end());
    lines.push_back("endMusic");
    lines.insert(lines.end(), pictures.begin(), pictures.end());
    lines.push_back("endPictures");
    return crlf(lines);
  }
  // Reads the file as the saver does at its start.
  SettingsReport load(Settings& values) const {
    return parseSettings(readSettingsFile(path()), values, regularFileExists);
  }
};

// The file removed (or its folder) while the saver ran: the exit writes it again, from the
// settings lines as they were read and the lists rotated, and it reads back as what ran.
TEST(SettingsFileRewrite, AFileRemovedMeanwhileIsWrittenAgain) {
  const Lines tidy = {"1 0 1", "Lucida Console  ", "0 1", "10 20 30", "0 128 0", "0 0 40", "2 3 4"};
  struct Case {
    const char* name;
    std::string head;  // the settings part as the file holds it
    Lines written;     // as the rewrite writes it
    bool folderToo;
  };
  const Case cases[] = {
      {"tidy lines, kept byte for byte", crlf(tidy), tidy, false},
      {"line 1 over three lines, LF ends: written as it reads",
       "1\n0\n1\nLucida Console  \n0 1\n10 20 30\n0 128 0\n0 0 40\n2 3 4\n", tidy, false},
      {"the folder removed too", crlf(tidy), tidy, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExitFixture f;
    const fs::path folder = f.dir.path() / "kept";
    fs::create_directory(folder);
    const std::string path = (folder / "VeltraTarnith.dat").string();
    std::string text = f.fileWith({});
    text.insert(0, c.head);
    f.dir.write("kept/VeltraTarnith.dat", text);
    Settings ran;
    const SettingsReport read = parseSettings(readSettingsFile(path), ran, regularFileExists);
    ASSERT_EQ(read.badNumberLine, 0);
    if (c.folderToo)
      fs::remove_all(folder);
    else
      fs::remove(path);
    const RewriteLists lists{ran.musicBox, 1, true, ran.picturesBox, 2};
    EXPECT_EQ(errorOf([&] { rewriteSettingsFile(path, read.settingsPart, lists); }), "");
    const Lines m = f.music, p = f.pictures;
    Lines expected = c.written;
    expected.insert(expected.end(), {m[1], m[2], m[0], "endMusic", p[2], p[3], p[0], p[1], "endPictures"});
    EXPECT_EQ(readSettingsFile(path), crlf(expected));
    Settings after;
    parseSettings(readSettingsFile(path), after, regularFileExists);
    // The same settings lines; the lists were rotated on purpose.
    after.musicBox = ran.musicBox;
    after.picturesBox = ran.picturesBox;
    EXPECT_EQ(after, ran);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"VeltraTarnith.dat"});
  }
}

// Another program's settings lines, written while the saver ran, are what the rewrite keeps;
// a file it damaged meanwhile is left as it is.
TEST(SettingsFileRewrite, TheLinesOnDiskAtTheExitAreKept) {
  ExitFixture f;
  f.dir.write("VeltraTarnith.dat", f.fileWith({"0 0 1", "F", "13 1", "1 1 1", "1 1 1", "1 1 1", "1 1 1"}));
  Settings ran;
  const SettingsReport read = f.load(ran);
  const RewriteLists lists{ran.musicBox, 0, true, ran.picturesBox, 0};
  const Lines other = {"0 0 0", "Other", "9 0", "1 1 1", "2 2 2", "3 3 3", "1 2 3"};
  f.dir.write("VeltraTarnith.dat", crlf(other) + "endMusic\nendPictures\n");
  rewriteSettingsFile(f.path(), read.settingsPart, lists);
  EXPECT_EQ(f.dir.read("VeltraTarnith.dat"), f.fileWith(other));

  const std::string damaged = crlf({"0 0 0", "F", "13 1", "1 1 1", "1 1 1", "1 1 1", "x 1 1"});
  f.dir.write("VeltraTarnith.dat", damaged);
  rewriteSettingsFile(f.path(), read.settingsPart, lists);
  EXPECT_EQ(f.dir.read("VeltraTarnith.dat"), damaged);
}

// Lines of a list past the 65535 entries it holds were never read: the rewrite keeps them,
// in their order, after the rotated part of their list, and the next reading passes over the
// same number again.
TEST(SettingsFileRewrite, LinesPastTheLongestListAreKept) {
  ExitFixture f;
  std::string text = crlf({"1 0 1", "F", "13 1", "1 1 1", "1 1 1", "1 1 1", "1 1 1"});
  for (size_t i = 0; i < kMaxListEntries; ++i) text += f.music[i % 2] + "\r\n";
  const Lines pastMusic = {f.music[2], f.dir.dir() + "gone.mp3", f.music[0]};
  text += crlf(pastMusic) + "\r\n" + crlf({"endMusic", f.pictures[0], f.pictures[1]});
  for (size_t i = 2; i < kMaxListEntries; ++i) text += f.pictures[2] + "\r\n";
  // Past the last entry read: LF line ends, a blank line (not kept, as none is), a marker of the
  // other list.
  text += f.pictures[3] + "\n\nendMusic\n" + f.pictures[0] + "\nendPictures\n";
  f.dir.write("VeltraTarnith.dat", text);
  Settings ran;
  const SettingsReport read = f.load(ran);
  EXPECT_EQ(read.musicPassedOver, 3u);
  EXPECT_EQ(read.musicUnread, crlf(pastMusic));
  EXPECT_EQ(read.picturesPassedOver, 3u);
  EXPECT_EQ(read.picturesUnread, crlf({f.pictures[3], "endMusic", f.pictures[0]}));

  rewriteSettingsFile(f.path(), read.settingsPart,
                      {ran.musicBox, 1, true, ran.picturesBox, 1, read.musicUnread, read.picturesUnread});
  const std::string after = f.dir.read("VeltraTarnith.dat");
  // Each list from its second entry, its first entry last, then the lines not read.
  const std::string musicTail =
      f.music[0] + "\r\n" + crlf(pastMusic) + "endMusic\r\n" + f.pictures[1] + "\r\n";
  EXPECT_NE(after.find(musicTail), std::string::npos);
  const std::string picturesTail =
      f.pictures[2] + "\r\n" + crlf({f.pictures[0], f.pictures[3], "endMusic", f.pictures[0], "endPictures"});
  ASSERT_GT(after.size(), picturesTail.size());
  EXPECT_EQ(after.substr(after.size() - picturesTail.size()), picturesTail);
  Settings again;
  const SettingsReport reread = parseSettings(after, again, regularFileExists);
  EXPECT_EQ(reread.musicPassedOver, 3u);
  EXPECT_EQ(reread.musicUnread, crlf(pastMusic));
  EXPECT_EQ(reread.picturesUnread, read.picturesUnread);
  EXPECT_EQ(again.musicBox.count, 65535);
  EXPECT_EQ(again.musicBox[0], f.music[1]);
}

}  // namespace
}  // namespace veltra
