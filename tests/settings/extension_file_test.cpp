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

// One row of the parser's table: the raw bytes of a file, the picture size they must give, and the
// exact problems, each with a line number counted from 1.
struct ParseCase {
  const char* name;
  // A std::string rather than a char pointer because one row holds a NUL byte. That row passes the
  // length 18 (16 characters of key and value, the NUL, the LF); without it the text would end at
  // the NUL and the row would test an ordinary line.
  std::string text;
  PictureSize size;
  std::vector<ExtensionProblem> problems;
};

// Parsing goes on past a bad line: the line becomes a problem and the others still count. A key is
// taken by its first line even when that value is bad, so "picture_size=x" followed by
// "picture_size=fit" leaves the default Own and reports both lines, 1 for the value and 2 for the
// repeat.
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
    // Comparing the whole list also catches a problem too many and a changed order, not just a
    // missing one.
    EXPECT_EQ(problems, c.problems);
  }
}

// The text already on disk, the picture size to save into it, and the exact bytes that must come
// out.
struct FormatCase {
  const char* name;
  std::string onDisk;
  PictureSize size;
  std::string written;
};

// Saving edits the old text instead of making a new one. "picture_size=x", "k=v",
// "picture_size=fit" saved as Own gives "picture_size=own", "k=v": the first place takes the new
// value and the repeat goes. A rewritten line ends in LF even where the old one had CR LF, while
// kept lines hold on to their own ends. An unfinished last line is closed before a key is
// appended, so the two do not run together.
TEST(ExtensionFile, FormatKeepsEveryOtherLineInItsPlace) {
  const FormatCase cases[] = {
      {"no file", "", PictureSize::Fit, "picture_size=fit\n"},
      {"value replaced in place", "a=1\npicture_size=own\nb=2\n", PictureSize::Fit,
       "a=1\npicture_size=fit\nb=2\n"},
      {"missing key appended after the rest", "# note\nz=9\n\na=1", PictureSize::Fit,
       "# note\nz=9\n\na=1\npicture_size=fit\n"},
      {"a missing key at its default is not written", "# note\nz=9\n\na=1", PictureSize::Own,
       "# note\nz=9\n\na=1\n"},
      {"repeats of a known key dropped, the first place kept", "picture_size=x\nk=v\npicture_size=fit\n",
       PictureSize::Own, "picture_size=own\nk=v\n"},
      {"damaged lines and unknown keys kept as they stood", "garbage\n  spaced = kept  \nname=\xC0\n",
       PictureSize::Fit, "garbage\n  spaced = kept  \nname=\xC0\npicture_size=fit\n"},
      {"kept lines keep their ends and the mark stays", "\xEF\xBB\xBFk=v\r\npicture_size=own\r\nx\r\r\n",
       PictureSize::Fit, "\xEF\xBB\xBFk=v\r\npicture_size=fit\nx\r\r\n"},
      {"a key of another case is another key's", "Picture_Size=fit\n", PictureSize::Fit,
       "Picture_Size=fit\npicture_size=fit\n"},
      {"a CR closing the text ends its last line", "picture_size=fiph_se\r", PictureSize::Own,
       "picture_size=own\n"},
      {"so it does after a line kept", "k=v\r", PictureSize::Fit, "k=v\r\npicture_size=fit\n"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the picture size is set; the glyph values stay at their defaults, so no glyph key is
    // appended to any expected text.
    const std::string text = formatExtensions(c.onDisk, {.fitPictures = c.size == PictureSize::Fit});
    EXPECT_EQ(text, c.written);
    // What is written reads back as the values written, and writing it again changes nothing.
    std::vector<ExtensionProblem> problems;
    // The problems are collected but not compared, since kept lines such as "garbage" are still
    // reported when the result is read.
    EXPECT_EQ(parseExtensions(text, problems).pictureSize(), c.size);
    EXPECT_EQ(formatExtensions(text, {.fitPictures = c.size == PictureSize::Fit}), text);
  }
}

// Called without arguments it gives what a file with no glyph key must read as: the classic set,
// upright, with an empty text.
GlyphChoice choice(GlyphSetKind kind = GlyphSetKind::Classic, bool mirrored = false, std::string text = "") {
  return {kind, mirrored, std::move(text)};
}

TEST(ExtensionFile, GlyphKeysReadTheirValuesAndNameWhatTheyCannotTake) {
  const struct {
    const char* name;
    std::string text;
    GlyphChoice glyphs;
    std::vector<ExtensionProblem> problems;
  } cases[] = {
      {"none: the classic set, upright", "picture_size=fit\n", choice(), {}},
      {"katakana mirrored",
       "glyphs=katakana\nglyphs_mirrored=1\n",
       choice(GlyphSetKind::Katakana, true, ""),
       {}},
      {"every kind by its name", "glyphs=hex\n", choice(GlyphSetKind::Hex, false, ""), {}},
      {"custom with its text, blanks around it trimmed",
       "glyphs=custom\nglyphs_text=  WAKE UP \xE3\x83\x8D\xE3\x82\xAA  \n",
       choice(GlyphSetKind::Custom, false, "WAKE UP \xE3\x83\x8D\xE3\x82\xAA"),
       {}},
      {"a text without a custom set is kept for later",
       "glyphs_text=abc\n",
       choice(GlyphSetKind::Classic, false, "abc"),
       {}},
      {"an unknown set",
       "glyphs=dna\nglyphs_mirrored=1\n",
       choice(GlyphSetKind::Classic, true, ""),
       {{1, "glyphs: \"dna\" is not classic, katakana, digits, binary, hex or custom"}}},
      {"mirrored is 0 or 1",
       "glyphs=binary\nglyphs_mirrored=yes\n",
       choice(GlyphSetKind::Binary, false, ""),
       {{2, "glyphs_mirrored: \"yes\" is not 0 or 1"}}},
      {"a text of broken UTF-8 is a damaged line",
       "glyphs=custom\nglyphs_text=A\xFF\n",
       choice(GlyphSetKind::Custom, false, ""),
       {{2, "not text in UTF-8"}}},
      {"a text with a control character is a damaged line",
       "glyphs_text=A\x1B[1m\nglyphs=digits\n",
       choice(GlyphSetKind::Digits, false, ""),
       {{1, "not text in UTF-8"}}},
      {"a text longer than a custom set looks at is cut",
       "glyphs_text=" + std::string(5000, 'z') + "\n",
       choice(GlyphSetKind::Classic, false, std::string(kMaxGlyphTextBytes, 'z')),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ExtensionProblem> problems;
    EXPECT_EQ(parseExtensions(c.text, problems).glyphs, c.glyphs);
    EXPECT_EQ(problems, c.problems);
  }
}

TEST(ExtensionFile, GlyphKeysAreWrittenWhenTheyDifferFromTheDefaultAndReadBack) {
  ExtensionSettings values;
  // The text holds both '=' and '#' on purpose: the value must run from the first '=' to the end
  // of the line, with neither character ending it early.
  values.glyphs = {GlyphSetKind::Custom, true, "WAKE UP = \xE3\x83\x8D # not a comment"};
  const std::string text = formatExtensions("# mine\nglyphs=katakana\nother=1\n", values);
  EXPECT_EQ(text,
            "# mine\nglyphs=custom\nother=1\nglyphs_mirrored=1\n"
            "glyphs_text=WAKE UP = \xE3\x83\x8D # not a comment\n");
  std::vector<ExtensionProblem> problems;
  // Here all the settings are compared, so a glyph key that disturbed the picture size would show
  // too.
  EXPECT_EQ(parseExtensions(text, problems), values);
  EXPECT_TRUE(problems.empty());
  // Back to the classic set: the lines there take the defaults, the missing ones stay missing.
  EXPECT_EQ(formatExtensions("glyphs=hex\n", ExtensionSettings{}), "glyphs=classic\n");
}

// Only the extension changes. The folder part stays as given, and a bare file name stays bare.
TEST(ExtensionFile, LivesBesideTheSettingsFile) {
  EXPECT_EQ(extensionPathFor("/home/u/.config/veltra-tarnith/VeltraTarnith.dat"),
            "/home/u/.config/veltra-tarnith/VeltraTarnith.ini");
  EXPECT_EQ(extensionPathFor("VeltraTarnith.dat"), "VeltraTarnith.ini");
}

// FIFOs, symbolic links and inodes: the POSIX side of the file rules.
#ifndef _WIN32
class ExtensionDisk : public ::testing::Test {
 protected:
  // Declared before the path, which is built from it: members are initialised in the order of
  // their declaration. Each test gets its own fixture and so its own folder.
  TempDir dir;
  std::string path = (dir.path() / "VeltraTarnith.ini").string();

  ExtensionSettings load(std::vector<std::string>& notes) { return loadExtensionFile(path, notes); }
};

// Whether a default is written depends on what the file already holds. With no file there is
// nothing to say and none is made; once the key has a line, going back to the default must change
// that line, or the old value would be read again.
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
  // A save that replaces the file puts a new inode at the path, so an equal number means the old
  // file stayed. Both calls to stat are asserted because two failed ones would leave zeros that
  // compare equal.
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
    // Puts one kind of obstacle at the path. It must return void, as ASSERT_EQ inside it leaves
    // with a plain return.
    std::function<void()> make;
  };
  const Kind kinds[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"folder", [&] { fs::create_directory(path); }},
      {"too large",
       [&] {
         // Valid keys stand at both ends of the filler, making the file 35 bytes larger than the
         // limit. A reader that took just the first part would come back with katakana instead of
         // the defaults, and the comparison below would fail.
         dir.write("VeltraTarnith.ini",
                   "glyphs=katakana\n" + std::string(kMaxExtensionFileBytes, '#') + "\nglyphs_mirrored=1\n");
       }},
      {"link loop", [&] { fs::create_symlink("VeltraTarnith.ini", path); }},
      {"a link to a FIFO",
       [&] {
         ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
         fs::create_symlink(dir.path() / "fifo", path);
       }},
      // Someone else's link in the folder, to a file that would choose a glyph set.
      {"another user's link",
       [&] {
         // The target is a well-formed file, so following the link would show as a custom set in
         // what is loaded.
         dir.write("theirs.ini", "glyphs=custom\nglyphs_text=planted\n");
         fs::create_symlink(dir.path() / "theirs.ini", path);
         // lchown changes the owner of the link itself, not of its target. Where the process may
         // not do that, the link is removed and the loop passes over this row.
         if (::lchown(path.c_str(), 65534, 65534) != 0) fs::remove(path);
       }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    // Clears what the row before left, whether folder, pipe or link, since mkfifo and
    // create_symlink fail on a name already taken. remove_all takes away a link without touching
    // its target.
    fs::remove_all(path);
    fs::remove_all(dir.path() / "fifo");
    k.make();
    // The link test comes first because exists follows links and cannot resolve the one that
    // points to itself.
    if (!fs::is_symlink(path) && !fs::exists(path)) continue;  // no other user to give a link to here
    std::vector<std::string> notes;
    EXPECT_EQ(load(notes), ExtensionSettings{});  // a FIFO without a writer does not hold it
    // Asserted, not just expected, because the next line reads the first note.
    ASSERT_EQ(notes.size(), 1u);
    // The reason in the brackets differs from kind to kind, so only the fixed beginning is
    // compared.
    EXPECT_TRUE(notes[0].starts_with("VeltraTarnith.ini: not read (")) << notes[0];
    try {
      // A refused save has to throw; returning normally reaches the failure on the next line.
      saveExtensionFile(path, {.fitPictures = true});
      ADD_FAILURE() << "saved over it";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "File access denied\n" + path);
    }
    // A save that had gone through would leave a small regular file here, for which all three
    // conditions are false. Each obstacle still in place meets at least one of them.
    EXPECT_TRUE(fs::is_symlink(path) || !fs::is_regular_file(path) ||
                fs::file_size(path) > kMaxExtensionFileBytes);
  }
  fs::remove_all(path);
}

// This link belongs to the user running the test, unlike the one given away above, and is
// therefore followed both ways.
TEST_F(ExtensionDisk, LinkIsReadAndWrittenThrough) {
  const fs::path target = dir.path() / "elsewhere.ini";
  dir.write("elsewhere.ini", "mine=1\n");
  fs::create_symlink(target, path);
  saveExtensionFile(path, {.fitPictures = true});
  // Replacing the file at the link's own path would turn the link into a plain file and leave the
  // target with its old text; the next check covers the target.
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(dir.read("elsewhere.ini"), "mine=1\npicture_size=fit\n");
  std::vector<std::string> notes;
  EXPECT_EQ(load(notes).pictureSize(), PictureSize::Fit);
}

#endif  // !_WIN32

}  // namespace
}  // namespace veltra::test
