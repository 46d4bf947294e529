// The settings file on disk through the main window: first start, load into the window's
// state, SAVE, the rewrite at the saver's exit, where the file lives, and what a failing
// disk leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "posix_files.h"
#include "settings/settings_file.h"
#include "test_support.h"

namespace veltra {
namespace {

namespace fs = std::filesystem;
using test::FormFixture;
using test::ReadOnly;
using test::ScopedEnv;
using test::TempDir;
using Lines = std::vector<std::string>;

constexpr const char* kNotFound = "Settings file 'VeltraTarnith.dat' not found! Settings accept to default.";

std::string crlf(const Lines& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every name in a folder: a write must leave no temporary file behind.
std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A settings file whose lists name real files in the fixture's folder.
struct ListsFixture : FormFixture {
  Lines music, pictures;

  ListsFixture() {
    for (const char* name : {"a.mp3", "b.ogg", "c.wav", "d.flac"})
      music.push_back(dir.write(name, "x").string());
    // A saver started in slide-show mode needs a picture it can show, or it ends at once:
    // the two .bmp entries are real 1 x 1 pictures, the others are passed over as damaged.
    const std::string tinyBmp(
        "BM\x3A\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0"
        "\0\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x10\x20\x30\0",
        58);
    for (const char* name : {"1.jpg", "2.bmp", "3.jpeg", "4.jpg", "5.bmp"})
      pictures.push_back(dir.write(name, tinyBmp).string());
  }
  std::string fileWith(const Lines& head) const {
    Lines lines = head;
    lines.insert(lines.end(), music.begin(), music.end());
    lines.push_back("endMusic");
    lines.insert(lines.end(), pictures.begin(), pictures.end());
    lines.push_back("endPictures");
    return crlf(lines);
  }
  std::string settingsFile() const { return dir.read("VeltraTarnith.dat"); }
  void guarded(void (TForm1::*op)()) {
    form->guarded([&] { (form.get()->*op)(); });
  }
};

const Lines kHead = {"1 0 1", "Courier New", "20 2", "10 20 30", "0 255 0", "40 50 60", "3 4 5"};

TEST(FormSettings, FirstStartInEitherModeWritesTheDefaultFile) {
  for (const bool saver : {false, true}) {
    FormFixture f;
    f.start(saver);
    EXPECT_EQ(f.window.informationBoxes, Lines{kNotFound}) << saver;
    EXPECT_TRUE(f.window.errorBoxes.empty()) << saver;
    EXPECT_EQ(f.dir.read("VeltraTarnith.dat"), defaultSettingsText()) << saver;
    EXPECT_EQ(namesIn(f.dir.path()), std::set<std::string>{"VeltraTarnith.dat"}) << saver;
    EXPECT_TRUE(f.form->settingsLoaded) << saver;
    EXPECT_EQ(f.form->run.settings.intensity, 1) << saver;
  }
}

TEST(FormSettings, DefaultFileLoadsIntoTheWindow) {
  FormFixture f;
  f.form->writeDefaultSettings();
  f.form->loadSettings();
  const Settings& s = f.form->run.settings;
  EXPECT_FALSE(s.slideShowMode || s.solidMode || s.musicEnabled || s.autoFontSize);
  const Font& font = f.form->run.settings.font;
  EXPECT_EQ(font.name, "Fixedsys");
  EXPECT_EQ(font.height, 13);
  EXPECT_EQ(font.style, kBold);
  EXPECT_EQ(s.headColor, rgb(255, 255, 255));
  EXPECT_EQ(s.fontColor, rgb(0, 128, 0));
  EXPECT_EQ(s.backColor, rgb(0, 0, 0));
  EXPECT_EQ(s.intensity, 1);
  EXPECT_EQ(s.lengthFactor, 1);
  EXPECT_EQ(s.speed, 1);
  EXPECT_EQ(s.musicBox, Lines{"endMusic"});
  EXPECT_EQ(s.picturesBox, Lines{"endPictures"});
  EXPECT_EQ(s.musicBox.count, 0);
  EXPECT_EQ(s.picturesBox.count, 0);
}

TEST(FormSettings, LoadKeepsOnlyEntriesWhoseFileExists) {
  ListsFixture f;
  fs::create_directory(f.dir.path() / "folder.jpg");
  const std::string rawName = f.dir.dir() + "\xff\xfe caf\xc3\xa9 \x80.jpg";  // not UTF-8
  std::ofstream(rawName) << "x";
  f.writeSettings({"1 1 1", "F", "13 1", "0 0 0", "0 0 0", "0 0 0", "1 1 1", f.music[0],
                   f.dir.dir() + "gone.mp3", "", f.music[1], "endMusic", f.dir.dir() + "folder.jpg", rawName,
                   f.pictures[0], "endPictures"});
  f.form->loadSettings();
  const Settings& s = f.form->run.settings;
  EXPECT_EQ(s.musicBox, (Lines{f.music[0], f.music[1], "endMusic"}));
  EXPECT_EQ(s.picturesBox, (Lines{rawName, f.pictures[0], "endPictures"}));
  EXPECT_EQ(s.musicBox.count, 2);
  EXPECT_EQ(s.picturesBox.count, 2);
}

TEST(FormSettings, ReloadAfterClearingGivesTheSameListsAndStyle) {
  ListsFixture f;
  f.dir.write("VeltraTarnith.dat", f.fileWith({"1 0 1", "F", "12 0", "0 0 0", "0 0 0", "0 0 0", "1 1 1"}));
  f.form->loadSettings();
  const Settings& s = f.form->run.settings;
  const Lines music = s.musicBox.entries(), pictures = s.picturesBox.entries();
  const int32_t musicCount = s.musicBox.count, pictureCount = s.picturesBox.count;
  EXPECT_EQ(pictureCount, 5);
  // Whatever became of the field font meanwhile, the reload brings back the file's style.
  f.form->run.settings.font.style = kBold;
  f.form->run.settings.picturesBox.clear();
  f.form->run.settings.musicBox.clear();
  f.form->loadSettings();
  EXPECT_EQ(s.musicBox, music);
  EXPECT_EQ(s.picturesBox, pictures);
  EXPECT_EQ(s.musicBox.count, musicCount);
  EXPECT_EQ(s.picturesBox.count, pictureCount);
  EXPECT_EQ(f.form->run.settings.font.style, kRegular);
}

// What a damaged file leaves: the box names the file and the line, what was read stays, the
// defaults stand in for the rest, the lists are kept, and the exit leaves the file alone.
TEST(FormSettings, ABadNumberIsNamedWithItsLineAndTheExitLeavesTheFileAlone) {
  ListsFixture f;
  const std::string file = f.fileWith({"1 0 1", "Arial", "12 1", "10 20 x30", "0 0 0", "0 0 0", "1 1 1"});
  f.dir.write("VeltraTarnith.dat", file);
  f.guarded(&TForm1::loadSettings);
  EXPECT_EQ(f.window.errorBoxes,
            Lines{"Invalid numeric input\n" + f.dir.dir() + "VeltraTarnith.dat, line 4"});
  const Settings& s = f.form->run.settings;
  EXPECT_TRUE(s.slideShowMode && s.musicEnabled);  // read before the error: applied
  EXPECT_EQ(f.form->run.settings.font.name, "Arial");
  EXPECT_EQ(f.form->run.settings.font.height, 12);
  EXPECT_EQ(s.headColor, rgb(255, 255, 255));  // the defaults from there on
  EXPECT_EQ(s.fontColor, rgb(0, 128, 0));
  EXPECT_EQ(s.intensity, 1);
  Lines music = f.music, pictures = f.pictures;
  music.push_back("endMusic");
  pictures.push_back("endPictures");
  EXPECT_EQ(s.musicBox, music);
  EXPECT_EQ(s.picturesBox, pictures);
  EXPECT_EQ(s.picturesBox.count, 5);
  EXPECT_TRUE(f.form->settingsLoaded);
  EXPECT_FALSE(f.form->settingsFileRead);
  test::pictureCursor(*f.form).pictureIndex = 2;
  f.form->Close();
  EXPECT_EQ(f.settingsFile(), file);
}

TEST(FormSettings, AFailedReloadAlsoLeavesTheFileAlone) {
  ListsFixture f;
  f.dir.write("VeltraTarnith.dat", f.fileWith(kHead));
  f.form->loadSettings();
  // The show restarts and reloads after the file was spoilt meanwhile.
  const std::string spoilt = f.fileWith({"0 0 0", "F", "13 1", "1 2 3", "1 2 3", "1 2 3", "1 2 three"});
  f.dir.write("VeltraTarnith.dat", spoilt);
  f.form->run.settings.musicBox.clear();
  f.form->run.settings.picturesBox.clear();
  f.guarded(&TForm1::loadSettings);
  EXPECT_EQ(f.window.errorBoxes,
            Lines{"Invalid numeric input\n" + f.dir.dir() + "VeltraTarnith.dat, line 7"});
  EXPECT_EQ(f.form->run.settings.picturesBox.count, 5);
  EXPECT_EQ(f.form->run.settings.picturesBox.back(), "endPictures");
  test::pictureCursor(*f.form).pictureIndex = 1;
  f.form->Close();
  EXPECT_EQ(f.settingsFile(), spoilt);
}

// Ends the test process if a step it guards does not return: a hang fails instead of
// holding the run.
class Watchdog {
 public:
  Watchdog() { ::alarm(30); }
  ~Watchdog() { ::alarm(0); }
};

// Anything but a regular file is refused without waiting on it; the program goes on with
// the defaults and the exit leaves the thing in the file's place alone.
TEST(FormSettings, OnlyARegularFileIsRead) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"no file", [](const fs::path&) {}},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"a file larger than any settings file",
       [](const fs::path& p) {
         std::ofstream(p) << "0 0 0\r\n";
         fs::resize_file(p, kMaxSettingsFileBytes + 1);  // sparse: nothing is written
       }},
  };
  for (const Case& c : cases) {
    FormFixture f;
    const fs::path path = f.dir.path() / "VeltraTarnith.dat";
    c.make(path);
    {
      Watchdog watchdog;
      f.form->guarded([&] { f.form->loadSettings(); });
    }
    EXPECT_EQ(f.window.errorBoxes, Lines{"File access denied"}) << c.name;
    EXPECT_EQ(f.form->run.settings.font.name, "Fixedsys") << c.name;  // the defaults
    EXPECT_EQ(f.form->run.settings.picturesBox, Lines{"endPictures"}) << c.name;
    EXPECT_TRUE(f.form->settingsLoaded) << c.name;
    EXPECT_FALSE(f.form->settingsFileRead) << c.name;
    f.form->Close();
    EXPECT_EQ(f.window.errorBoxes.size(), 1u) << c.name;  // no rewrite was tried
  }
}

// A file that cannot be read in the saver: the box, then the saver on the defaults.
TEST(FormSettings, AFifoInTheFilesPlaceDoesNotHoldTheStart) {
  for (const bool saver : {true, false}) {
    FormFixture f;
    ASSERT_EQ(::mkfifo((f.dir.path() / "VeltraTarnith.dat").c_str(), 0600), 0);
    {
      Watchdog watchdog;
      f.start(saver);
    }
    EXPECT_EQ(f.window.errorBoxes, Lines{"File access denied"}) << saver;
    EXPECT_TRUE(f.window.informationBoxes.empty()) << saver;
    EXPECT_EQ(saver ? f.window.saverWindow : f.window.dialogWindow, true) << saver;
    EXPECT_TRUE(f.form->dopTimer.enabled()) << saver;
    EXPECT_TRUE(fs::is_fifo(f.dir.path() / "VeltraTarnith.dat")) << saver;
  }
}

// The 16-bit index wraps past 65535 entries: a longer list is cut there, with a note, and
// the lines not read stay in the file.
TEST(FormSettings, AListOver65535EntriesIsCutWithANoteAndRewrittenWhole) {
  FormFixture f;
  const std::string picture = f.dir.write("p.bmp", "x").string();
  std::string text = crlf({"0 0 0", "F", "13 1", "1 1 1", "1 1 1", "1 1 1", "1 1 1", "endMusic"});
  for (size_t i = 0; i < kMaxListEntries; ++i) text += picture + "\r\n";
  const Lines notRead = {"/past/1.bmp", "/past/2.bmp", "/past/3.bmp", "/past/4.bmp", "/past/5.bmp"};
  text += crlf(notRead) + "endPictures\r\n";
  f.dir.write("VeltraTarnith.dat", text);
  ::testing::internal::CaptureStderr();
  f.start(true);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("picture list holds 65535 entries; 5 more were not read"), std::string::npos) << log;
  EXPECT_TRUE(f.window.errorBoxes.empty());
  EXPECT_EQ(f.form->run.settings.picturesBox.count, 65535);
  test::pictureCursor(*f.form).pictureIndex = 65534;
  f.form->Close();
  const std::string after = f.dir.read("VeltraTarnith.dat");
  // The last entry first, then the others in order, then the lines not read, then the
  // marker.
  size_t lines = 0;
  for (const char c : after) lines += c == '\n';
  EXPECT_EQ(lines, 7u + 1 + 65535 + 5 + 1);
  const std::string tail = picture + "\r\n" + crlf(notRead) + "endPictures\r\n";
  ASSERT_GT(after.size(), tail.size());
  EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
}

TEST(FormSettings, SaveWritesTheDialogsValues) {
  ListsFixture f;
  f.dir.write("VeltraTarnith.dat", f.fileWith(kHead));
  f.form->loadSettings();
  f.form->fillDialogControls();  // SAVE reads the dialog's controls, loaded from the file
  Settings& s = f.form->dialog.settings();
  s.font = Font{"Liberation Mono", -18, kBoldItalic, 0};
  s.musicBox.erase(0);
  s.musicBox.count -= 1;
  f.form->saveSettings();
  Lines expected = {"1 0 1", "Liberation Mono", "18 3", "10 20 30", "0 255 0", "40 50 60", "3 4 5"};
  expected.insert(expected.end(), f.music.begin() + 1, f.music.end());
  expected.push_back("endMusic");
  expected.insert(expected.end(), f.pictures.begin(), f.pictures.end());
  expected.push_back("endPictures");
  EXPECT_EQ(f.settingsFile(), crlf(expected));
}

TEST(FormSettings, SaverExitRewritesTheListsRotated) {
  ListsFixture f;
  // A settings part as a person may have typed it; it is kept as it stands.
  const Lines head = {"0 0 1", "Lucida Console  ", "0 1", "255 255 255", "0 128 0", "0 0 0", "2 2 2"};
  f.dir.write("VeltraTarnith.dat", f.fileWith(head));
  f.form->loadSettings();
  f.form->music.musicIndex = 2;
  test::pictureCursor(*f.form).pictureIndex = 3;
  f.form->FormClose();
  const Lines m = f.music, p = f.pictures;
  EXPECT_EQ(f.settingsFile(), crlf({head[0], head[1], head[2], head[3], head[4], head[5], head[6], m[2], m[3],
                                    m[0], m[1], "endMusic", p[3], p[4], p[0], p[1], p[2], "endPictures"}));
  EXPECT_EQ(namesIn(f.dir.path()).count("VeltraTarnith.dat"), 1u);
  EXPECT_EQ(namesIn(f.dir.path()).size(), 10u);  // the nine listed files and the settings file
}

// The file removed while the saver runs: the exit writes it again from what the saver ran
// with, with no box to wait on.
TEST(FormSettings, AFileRemovedWhileTheSaverRunsIsWrittenAgainAtTheExit) {
  ListsFixture f;
  const std::string file = f.fileWith(kHead);
  f.dir.write("VeltraTarnith.dat", file);
  f.start(true);
  ASSERT_TRUE(f.window.errorBoxes.empty());
  f.form->music.musicIndex = 1;
  test::pictureCursor(*f.form).pictureIndex = 2;
  fs::remove(f.dir.path() / "VeltraTarnith.dat");
  f.form->Close();
  EXPECT_TRUE(f.window.errorBoxes.empty());
  EXPECT_TRUE(f.window.informationBoxes.empty());
  EXPECT_TRUE(f.window.closed);
  const Lines m = f.music, p = f.pictures;
  Lines expected = kHead;
  expected.insert(expected.end(),
                  {m[1], m[2], m[3], m[0], "endMusic", p[2], p[3], p[4], p[0], p[1], "endPictures"});
  EXPECT_EQ(f.settingsFile(), crlf(expected));
}

TEST(FormSettings, RewriteKeepsTheSettingsLinesOnDiskNotInMemory) {
  ListsFixture f;
  f.dir.write("VeltraTarnith.dat", f.fileWith(kHead));
  f.form->loadSettings();
  // Another process changes the file while the saver runs.
  const Lines other = {"0 0 0", "Other", "9 0", "1 1 1", "2 2 2", "3 3 3", "1 2 3"};
  f.dir.write("VeltraTarnith.dat", crlf(other) + "endMusic\nendPictures\n");
  f.form->FormClose();
  EXPECT_EQ(f.settingsFile(), f.fileWith(other));
}

TEST(FormSettings, RawBytePathsSurviveLoadAndRewrite) {
  FormFixture f;
  const std::string raw = f.dir.dir() + "\xe4\xf6\xfc-\xff.jpg";  // Latin-1 bytes: no UTF-8
  std::ofstream(raw) << "x";
  const std::string file =
      crlf({"1 0 0", "F", "13 1", "0 0 0", "0 0 0", "0 0 0", "1 1 1", "endMusic", raw, "endPictures"});
  f.dir.write("VeltraTarnith.dat", file);
  f.form->loadSettings();
  f.form->rewriteSettings();
  EXPECT_EQ(f.dir.read("VeltraTarnith.dat"), file);
}

TEST(FormSettings, DialogCloseAndAnUnloadedRunDoNotRewrite) {
  ListsFixture f;
  const std::string file = f.fileWith(kHead);
  f.dir.write("VeltraTarnith.dat", file);
  f.start(false);  // dialog
  test::pictureCursor(*f.form).pictureIndex = 2;
  f.form->Close();
  EXPECT_EQ(f.settingsFile(), file);

  FormFixture saver;
  saver.writeSettings(kHead);  // its lists are never loaded in this run
  saver.form->rewriteSettings();
  EXPECT_EQ(saver.dir.read("VeltraTarnith.dat"), crlf(kHead));
}

// --- Where the file lives.

TEST(FormSettings, AFolderThatCannotBeWrittenMovesTheFileToTheConfigFolder) {
  FormFixture f;
  TempDir config;
  ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
  ReadOnly readOnly(f.dir.path());
  if (!readOnly.ok()) GTEST_SKIP() << "cannot make a folder read-only here";
  const std::string expected = config.dir() + "veltra-tarnith/VeltraTarnith.dat";
  EXPECT_EQ(f.form->settingsPath(), expected);
  f.start(false);
  EXPECT_EQ(f.window.informationBoxes, Lines{kNotFound});
  EXPECT_TRUE(f.window.errorBoxes.empty());
  EXPECT_EQ(readFile(expected), defaultSettingsText());
  EXPECT_FALSE(fs::exists(f.dir.path() / "VeltraTarnith.dat"));
  f.form->saveSettings();
  EXPECT_EQ(namesIn(config.path() / "veltra-tarnith"), std::set<std::string>{"VeltraTarnith.dat"});
}

// Where not even the default file can be written, both modes still start, on the defaults.
TEST(FormSettings, AFolderThatTakesNoFileStillStartsOnTheDefaults) {
  for (const bool saver : {true, false}) {
    FormFixture f;
    TempDir config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
    ReadOnly readOnly(f.dir.path()), configReadOnly(config.path());
    if (!readOnly.ok() || !configReadOnly.ok()) GTEST_SKIP() << "cannot make a folder read-only here";
    f.start(saver);
    EXPECT_EQ(f.window.informationBoxes, Lines{kNotFound}) << saver;
    EXPECT_EQ(f.window.errorBoxes, Lines{"File access denied"}) << saver;
    EXPECT_EQ(f.form->run.settings.font.name, "Fixedsys") << saver;
    EXPECT_EQ(f.form->run.settings.backColor, rgb(0, 0, 0)) << saver;
    EXPECT_EQ(f.form->run.settings.fontColor, rgb(0, 128, 0)) << saver;
    EXPECT_TRUE(f.form->dopTimer.enabled()) << saver;
  }
}

// --- A disk that refuses: the error text, and nothing lost.

TEST(FormSettings, AReadOnlyFileOrFolderIsAccessDeniedAndNothingIsLost) {
  for (const bool wholeFolder : {false, true}) {
    ListsFixture f;
    const std::string file = f.fileWith(kHead);
    f.dir.write("VeltraTarnith.dat", file);
    f.start(true);
    ASSERT_TRUE(f.form->settingsLoaded);
    test::pictureCursor(*f.form).pictureIndex = 1;
    ReadOnly readOnly(wholeFolder ? f.dir.path() : f.dir.path() / "VeltraTarnith.dat");
    if (!readOnly.ok()) GTEST_SKIP() << "cannot make a file read-only here";
    f.guarded(&TForm1::saveSettings);
    f.guarded(&TForm1::writeDefaultSettings);
    f.form->Close();  // the rewrite at the saver's exit
    EXPECT_EQ(f.window.errorBoxes, Lines(3, "File access denied")) << wholeFolder;
    EXPECT_EQ(f.settingsFile(), file) << wholeFolder;
    EXPECT_EQ(namesIn(f.dir.path()).size(), 10u) << wholeFolder;  // no temporary file left
    EXPECT_TRUE(f.window.closed);
  }
}

// --- Links and what a killed write leaves.

// A settings file that is a link (to a file kept elsewhere) stays a link: every write goes to
// the file it leads to.
TEST(FormSettings, ALinkedFileIsWrittenThrough) {
  ListsFixture f;
  const fs::path real = f.dir.path() / "elsewhere" / "mine.dat";
  fs::create_directories(real.parent_path());
  std::ofstream(real, std::ios::binary) << f.fileWith(kHead);
  // A chain of two links, the first one relative.
  const fs::path middle = f.dir.path() / "middle.dat";
  fs::create_symlink(real, middle);
  const fs::path link = f.dir.path() / "VeltraTarnith.dat";
  fs::create_symlink("middle.dat", link);
  f.start(true);
  ASSERT_TRUE(f.window.errorBoxes.empty());
  test::pictureCursor(*f.form).pictureIndex = 3;
  f.form->Close();  // the exit rewrite
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(middle));
  const Lines p = f.pictures;
  EXPECT_NE(readFile(real).find(crlf({p[3], p[4], p[0], p[1], p[2], "endPictures"})), std::string::npos);
  f.form->saveSettings();  // SAVE, from a dialog never opened: code emulation, empty font
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(real).substr(0, 7), "0 0 0\r\n");
  EXPECT_EQ(namesIn(real.parent_path()), std::set<std::string>{"mine.dat"});
}

TEST(FormSettings, ADanglingLinkGetsItsFileAndALoopIsRefused) {
  FormFixture f;
  const fs::path link = f.dir.path() / "VeltraTarnith.dat";
  fs::create_symlink("kept/there.dat", link);
  fs::create_directory(f.dir.path() / "kept");
  f.start(false);  // the information box, then the default file through the link
  EXPECT_EQ(f.window.informationBoxes, Lines{kNotFound});
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(f.dir.path() / "kept" / "there.dat"), defaultSettingsText());

  // A loop of links: no file to read or write, and the links stay.
  FormFixture loop;
  fs::create_symlink("b", loop.dir.path() / "VeltraTarnith.dat");
  fs::create_symlink("VeltraTarnith.dat", loop.dir.path() / "b");
  loop.start(true);
  loop.form->guarded([&] { loop.form->saveSettings(); });
  EXPECT_TRUE(loop.window.informationBoxes.empty());
  EXPECT_EQ(loop.window.errorBoxes, Lines(2, "File access denied"));
  EXPECT_TRUE(loop.window.saverWindow);
  EXPECT_TRUE(fs::is_symlink(loop.dir.path() / "VeltraTarnith.dat"));
}

// Sets a file's modification time `seconds` into the past (a link itself, not its target).
void age(const fs::path& path, int seconds) {
  timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Only what a killed write of ours left: our name pattern, a regular file of this user,
// older than a minute; beside the file, and beside the file its link leads to.
TEST(FormSettings, StaleTemporaryFilesAreRemovedAtTheNextStart) {
  FormFixture f;
  const fs::path real = f.dir.path() / "real";
  fs::create_directory(real);
  std::ofstream(real / "kept.dat", std::ios::binary) << defaultSettingsText();
  fs::create_symlink("real/kept.dat", f.dir.path() / "VeltraTarnith.dat");
  const std::string full(5000, 'x');  // as a killed write leaves it: a full-size file
  struct Entry {
    fs::path path;
    int ageSeconds;
    bool removed;
  };
  const Entry entries[] = {
      {f.dir.path() / "VeltraTarnith.dat.a1B2c3", 120, true},
      {real / "kept.dat.Zz9x0Q", 3600, true},
      {f.dir.path() / "VeltraTarnith.dat.Q1w2E3", 5, false},   // a write under way
      {f.dir.path() / "VeltraTarnith.dat.a1B2c", 120, false},  // five characters
      {f.dir.path() / "VeltraTarnith.dat.a1B2c3d", 120, false},
      {f.dir.path() / "VeltraTarnith.dat.a1-2c3", 120, false},
      {f.dir.path() / "Other.dat.a1B2c3", 120, false},
      {f.dir.path() / "VeltraTarnith.datXa1B2c3", 120, false},
  };
  for (const Entry& e : entries) {
    std::ofstream(e.path, std::ios::binary) << full;
    age(e.path, e.ageSeconds);
  }
  // A link and a folder of our pattern are not ours to remove, nor another user's file.
  const fs::path link = f.dir.path() / "VeltraTarnith.dat.L1nk00";
  fs::create_symlink(f.dir.path() / "Other.dat.a1B2c3", link);
  age(link, 120);
  const fs::path folder = f.dir.path() / "VeltraTarnith.dat.F0lder";
  fs::create_directory(folder);
  age(folder, 120);
  const fs::path foreign = f.dir.path() / "VeltraTarnith.dat.Fr3ign";
  std::ofstream(foreign) << full;
  age(foreign, 120);
  const bool foreignOwned = ::geteuid() == 0 && ::chown(foreign.c_str(), 65534, 65534) == 0;

  f.start(true);
  EXPECT_TRUE(f.window.errorBoxes.empty());
  for (const Entry& e : entries) EXPECT_EQ(fs::exists(e.path), !e.removed) << e.path;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_directory(folder));
  if (foreignOwned) {
    EXPECT_TRUE(fs::exists(foreign));
  }
}

}  // namespace
}  // namespace veltra
