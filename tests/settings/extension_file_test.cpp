// The second settings file: its text read into values and written back keeping what the
// program has no key for, and its disk rules (bounded, regular files only, atomic, links
// written through).
#include "settings/extension_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>

#include "host/error.h"
#include "test_support.h"

namespace veltra::test {
namespace {

namespace fs = std::filesystem;

struct ParseCase {
  const char* name;
  std::string text;
  PictureSize size;
  std::vector<ExtensionProblem> problems;
};

TEST(ExtensionFile, ParseTable) {
  const ParseCase cases[] = {
      {"empty", "", PictureSize::Own, {}},
      {"fit", "picture_size=fit\n", PictureSize::Fit, {}},
      {"own", "picture_size=own\n", PictureSize::Own, {}},
      {"blanks around key and value, CR LF", "  picture_size \t=  fit \r\n", PictureSize::Fit, {}},
      {"byte order mark", "\xEF\xBB\xBFpicture_size=fit\n", PictureSize::Fit, {}},
      {"comments, blank lines and unknown keys are no problem",
       "# mine\n\n; also mine\nglyph_set=katakana\npicture_size=fit\n",
       PictureSize::Fit,
       {}},
      {"unknown value",
       "picture_size=huge\n",
       PictureSize::Own,
       {{1, "picture_size: \"huge\" is not own or fit"}}},
      {"letter case counts",
       "picture_size=FIT\n",
       PictureSize::Own,
       {{1, "picture_size: \"FIT\" is not own or fit"}}},
      {"key in another case is another key", "Picture_Size=fit\n", PictureSize::Own, {}},
      {"the first of a repeated key counts",
       "picture_size=fit\npicture_size=own\n",
       PictureSize::Fit,
       {{2, "picture_size given again; the first one counts"}}},
      {"a bad first value still counts as given",
       "picture_size=x\npicture_size=fit\n",
       PictureSize::Own,
       {{1, "picture_size: \"x\" is not own or fit"}, {2, "picture_size given again; the first one counts"}}},
      {"no equals sign", "x\npicture_size=fit\n", PictureSize::Fit, {{1, "no key=value"}}},
      {"no key", "=fit\n", PictureSize::Own, {{1, "no key before '='"}}},
      {"not UTF-8", "picture_size=fit\nname=\xC0\xAF\n", PictureSize::Fit, {{2, "not text in UTF-8"}}},
      {"cut-short UTF-8", "name=\xE2\x82\n", PictureSize::Own, {{1, "not text in UTF-8"}}},
      {"a NUL byte", std::string("picture_size=fit\0\n", 18), PictureSize::Own, {{1, "not text in UTF-8"}}},
      {"UTF-8 is text",
       "name=caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\npicture_size=fit",
       PictureSize::Fit,
       {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ExtensionProblem> problems;
    EXPECT_EQ(parseExtensions(c.text, problems).pictureSize(), c.size);
    EXPECT_EQ(problems, c.problems);
  }
}

struct FormatCase {
  const char* name;
  std::string onDisk;
  PictureSize size;
  std::string written;
};

TEST(ExtensionFile, FormatKeepsEveryOtherLineInItsPlace) {
  const FormatCase cases[] = {
      {"no file", "", PictureSize::Fit, "picture_size=fit\n"},
      {"value replaced in place", "a=1\npicture_size=own\nb=2\n", PictureSize::Fit,
       "a=1\npicture_size=fit\nb=2\n"},
      {"missing key appended after the rest", "# note\nz=9\n\na=1", PictureSize::Own,
       "# note\nz=9\n\na=1\npicture_size=own\n"},
      {"repeats of a known key dropped, the first place kept", "picture_size=x\nk=v\npicture_size=fit\n",
       PictureSize::Own, "picture_size=own\nk=v\n"},
      {"damaged lines and unknown keys kept as they stood", "garbage\n  spaced = kept  \nname=\xC0\n",
       PictureSize::Fit, "garbage\n  spaced = kept  \nname=\xC0\npicture_size=fit\n"},
      {"kept lines keep their ends and the mark stays", "\xEF\xBB\xBFk=v\r\npicture_size=own\r\nx\r\r\n",
       PictureSize::Fit, "\xEF\xBB\xBFk=v\r\npicture_size=fit\nx\r\r\n"},
      {"a key of another case is another key's", "Picture_Size=fit\n", PictureSize::Own,
       "Picture_Size=fit\npicture_size=own\n"},
      {"a CR closing the text ends its last line", "picture_size=fiph_se\r", PictureSize::Own,
       "picture_size=own\n"},
      {"so it does after a line kept", "k=v\r", PictureSize::Fit, "k=v\r\npicture_size=fit\n"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = formatExtensions(c.onDisk, {c.size == PictureSize::Fit});
    EXPECT_EQ(text, c.written);
    // What is written reads back as the values written, and writing it again changes nothing.
    std::vector<ExtensionProblem> problems;
    EXPECT_EQ(parseExtensions(text, problems).pictureSize(), c.size);
    EXPECT_EQ(formatExtensions(text, {c.size == PictureSize::Fit}), text);
  }
}

TEST(ExtensionFile, LivesBesideTheSettingsFile) {
  EXPECT_EQ(extensionPathFor("/home/u/.config/veltra-tarnith/VeltraTarnith.dat"),
            "/home/u/.config/veltra-tarnith/VeltraTarnith.ini");
  EXPECT_EQ(extensionPathFor("VeltraTarnith.dat"), "VeltraTarnith.ini");
}

// FIFOs, symbolic links and inodes: the POSIX side of the file rules.
#ifndef _WIN32
class ExtensionDisk : public ::testing::Test {
 protected:
  TempDir dir;
  std::string path = (dir.path() / "VeltraTarnith.ini").string();

  ExtensionSettings load(std::vector<std::string>& notes) { return loadExtensionFile(path, notes); }
};

TEST_F(ExtensionDisk, MissingFileGivesTheDefaultsSilentlyAndSavingDefaultsMakesNone) {
  std::vector<std::string> notes;
  EXPECT_EQ(load(notes), ExtensionSettings{});
  EXPECT_TRUE(notes.empty());
  saveExtensionFile(path, ExtensionSettings{});
  EXPECT_FALSE(fs::exists(path));
  saveExtensionFile(path, {.fitPictures = true});
  EXPECT_EQ(dir.read("VeltraTarnith.ini"), "picture_size=fit\n");
  // Back to the default: the file holds it now, written like any change.
  saveExtensionFile(path, ExtensionSettings{});
  EXPECT_EQ(dir.read("VeltraTarnith.ini"), "picture_size=own\n");
}

TEST_F(ExtensionDisk, DamagedLinesAreNamedAndTheRestIsUsed) {
  dir.write("VeltraTarnith.ini", "junk\npicture_size=fit\npicture_size=big\n");
  std::vector<std::string> notes;
  EXPECT_EQ(load(notes).pictureSize(), PictureSize::Fit);
  EXPECT_EQ(notes,
            (std::vector<std::string>{
                "VeltraTarnith.ini, line 1: no key=value; not used",
                "VeltraTarnith.ini, line 3: picture_size given again; the first one counts; not used"}));
}

TEST_F(ExtensionDisk, SaveKeepsTheOtherLinesAndWritesNothingWhenNothingChanges) {
  dir.write("VeltraTarnith.ini", "glyph_set=x\n# mine\npicture_size=own\n");
  saveExtensionFile(path, {.fitPictures = true});
  EXPECT_EQ(dir.read("VeltraTarnith.ini"), "glyph_set=x\n# mine\npicture_size=fit\n");
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  saveExtensionFile(path, {.fitPictures = true});
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino) << "an unchanged file was replaced";
}

// What cannot be read gives the defaults with a note, and is never replaced by a save: its
// lines would be lost (a folder cannot be replaced at all).
TEST_F(ExtensionDisk, WhatIsNoReadableFileIsNotUsedAndNotReplaced) {
  struct Kind {
    const char* name;
    std::function<void()> make;
  };
  const Kind kinds[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"folder", [&] { fs::create_directory(path); }},
      {"too large", [&] { dir.write("VeltraTarnith.ini", std::string(kMaxExtensionFileBytes + 1, '#')); }},
      {"link loop", [&] { fs::create_symlink("VeltraTarnith.ini", path); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    fs::remove_all(path);
    k.make();
    std::vector<std::string> notes;
    EXPECT_EQ(load(notes), ExtensionSettings{});  // a FIFO without a writer does not hold it
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].starts_with("VeltraTarnith.ini: not read (")) << notes[0];
    try {
      saveExtensionFile(path, {.fitPictures = true});
      ADD_FAILURE() << "saved over it";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "File access denied\n" + path);
    }
    EXPECT_TRUE(fs::is_symlink(path) || !fs::is_regular_file(path) ||
                fs::file_size(path) > kMaxExtensionFileBytes);
  }
  fs::remove_all(path);
}

TEST_F(ExtensionDisk, LinkIsReadAndWrittenThrough) {
  const fs::path target = dir.path() / "elsewhere.ini";
  dir.write("elsewhere.ini", "mine=1\n");
  fs::create_symlink(target, path);
  saveExtensionFile(path, {.fitPictures = true});
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(dir.read("elsewhere.ini"), "mine=1\npicture_size=fit\n");
  std::vector<std::string> notes;
  EXPECT_EQ(load(notes).pictureSize(), PictureSize::Fit);
}

#endif  // !_WIN32

}  // namespace
}  // namespace veltra::test
