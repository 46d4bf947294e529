// The settings file's text: reading rules, the file SAVE writes, the defaults and the
// rotated rewrite. No disk: list entries "exist" when they are in a given set.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "settings/settings_file.h"

namespace veltra {
namespace {

using Lines = std::vector<std::string>;

std::string crlf(const Lines& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// Files that exist for the parser in these tests.
const std::set<std::string> kExisting = {"/m/a.mp3", "/m/b.mp3", "/p/1.jpg", "/p/2.bmp", "/p/3.jpg"};
bool exists(const std::string& path) { return kExisting.count(path) > 0; }

// Parses into fresh values; what the reading found goes to *report. Without a report to
// fill, the text must read without an error.
Settings parse(std::string_view text, SettingsReport* report = nullptr) {
  Settings v;
  const SettingsReport found = parseSettings(text, v, exists);
  if (report)
    *report = found;
  else
    EXPECT_EQ(found.badNumberLine, 0) << text;
  return v;
}

void expectListsClosed(const Settings& v) {
  ASSERT_FALSE(v.musicBox.empty());
  ASSERT_FALSE(v.picturesBox.empty());
  EXPECT_EQ(v.musicBox.back(), kMusicMarker);
  EXPECT_EQ(v.picturesBox.back(), kPicturesMarker);
  EXPECT_EQ(v.musicBox.count, static_cast<int32_t>(v.musicBox.size()) - 1);
  EXPECT_EQ(v.picturesBox.count, static_cast<int32_t>(v.picturesBox.size()) - 1);
}

TEST(SettingsText, DefaultFileByteForByte) {
  EXPECT_EQ(
      defaultSettingsText(),
      "0 0 0\r\nFixedsys\r\n13 1\r\n255 255 255\r\n0 128 0\r\n0 0 0\r\n1 1 1\r\nendMusic\r\nendPictures\r\n");
}

// Code emulation, not solid, no music; Fixedsys 13 bold; white, green, black; levels 1;
// both lists empty. Compared whole, so a field the reading forgets shows here.
TEST(SettingsText, DefaultFileReadsAsTheDefaults) {
  Settings expected;
  expected.font = Font{"Fixedsys", 13, kBold, 0};
  expected.headColor = rgb(255, 255, 255);
  expected.fontColor = rgb(0, 128, 0);
  expected.backColor = rgb(0, 0, 0);
  expected.intensity = expected.lengthFactor = expected.speed = 1;
  expected.musicBox.assign({"endMusic"});
  expected.picturesBox.assign({"endPictures"});
  const Settings v = parse(defaultSettingsText());
  EXPECT_TRUE(v == expected) << formatSettings(v);
  EXPECT_TRUE(defaultSettings() == expected);
  EXPECT_EQ(v.musicBox.count, 0);
  EXPECT_EQ(v.picturesBox.count, 0);
}

// Files that take the reading rules to their corners. Each case checks what it is about.
TEST(SettingsText, TrickyFiles) {
  struct Case {
    const char* name;
    std::string text;
    std::function<void(const Settings&)> check;
  };
  // Lines 2 to 9 of a file, and the seven settings lines of one.
  const std::string rest =
      crlf({"Fixedsys", "13 1", "1 2 3", "4 5 6", "7 8 9", "2 3 4", "endMusic", "endPictures"});
  const std::string head = crlf({"0 0 0", "Fixedsys", "13 1", "1 2 3", "4 5 6", "7 8 9", "2 3 4"});
  const Case cases[] = {
      {"numbers run over lines, then the rest of the last one is skipped",
       crlf({"1", "", "1", "1 this is skipped", "Courier New", "20", "3", "1 2 3 4 5 6 7 8 9", "4 5 6",
             "7 8 9", "5", "5", "5", "endMusic", "endPictures"}),
       [](const Settings& v) {
         EXPECT_TRUE(v.slideShowMode && v.solidMode && v.musicEnabled);
         EXPECT_EQ(v.font.name, "Courier New");
         EXPECT_EQ(v.font.height, 20);
         EXPECT_EQ(v.font.style, kBoldItalic);
         EXPECT_EQ(v.headColor, rgb(1, 2, 3));  // 4..9 on that line are skipped
         EXPECT_EQ(v.fontColor, rgb(4, 5, 6));
         EXPECT_EQ(v.backColor, rgb(7, 8, 9));
         EXPECT_EQ(v.intensity, 5);
         EXPECT_EQ(v.picturesBox, Lines{"endPictures"});
       }},
      {"tabs and control characters between numbers",
       "\t1\x01\x1f"
       "0\t\t1\v\r\n" +
           rest,
       [](const Settings& v) { EXPECT_TRUE(v.slideShowMode && !v.solidMode && v.musicEnabled); }},
      {"signs", crlf({"+1 -0 +1", "F", "+12 -0", "-1 +255 -256", "0 0 0", "0 0 0", "+2 +3 +4", "endMusic"}),
       [](const Settings& v) {
         EXPECT_TRUE(v.slideShowMode && v.musicEnabled);
         EXPECT_EQ(v.font.height, 12);
         EXPECT_EQ(v.headColor, rgb(255, 255, 0));  // -1 and -256 keep their low 8 bits
         EXPECT_EQ(v.speed, 4);
       }},
      {"colour components keep their low 8 bits", crlf({"0 0 0", "F", "13 1", "256 0 300", "511 -255 1000"}),
       [](const Settings& v) {
         EXPECT_EQ(v.headColor, rgb(0, 0, 44));
         EXPECT_EQ(v.fontColor, rgb(255, 1, 232));
       }},
      {"flags use the low 16 bits and are only set by 1", crlf({"65537 2 -65535", "F"}),
       [](const Settings& v) {
         EXPECT_TRUE(v.slideShowMode);
         EXPECT_FALSE(v.solidMode);
         EXPECT_TRUE(v.musicEnabled);  // -65535 is 1 in 16 bits
       }},
      {"65536 as a size is 0: automatic size, heights untouched", crlf({"0 0 0", "F", "65536 2"}),
       [](const Settings& v) {
         EXPECT_TRUE(v.autoFontSize);
         EXPECT_EQ(v.font.height, Font{}.height);
         EXPECT_EQ(v.font.style, kItalic);
       }},
      {"a size is an unsigned 16-bit height", crlf({"0 0 0", "F", "-1 0"}),
       [](const Settings& v) {
         EXPECT_FALSE(v.autoFontSize);
         EXPECT_EQ(v.font.height, 65535);
       }},
      {"levels keep their low 8 bits and are clamped into 1..5",
       crlf({"0 0 0", "F", "1 1", "0 0 0", "0 0 0", "0 0 0", "0 9 261"}),
       [](const Settings& v) {
         EXPECT_EQ(v.intensity, 1);
         EXPECT_EQ(v.lengthFactor, 5);
         EXPECT_EQ(v.speed, 5);  // 261 is 5 in 8 bits
       }},
      {"256 as a level reads as 0, clamped to 1",
       crlf({"0 0 0", "F", "1 1", "0 0 0", "0 0 0", "0 0 0", "256 3 3"}),
       [](const Settings& v) { EXPECT_EQ(v.intensity, 1); }},
      {"the extreme 32-bit numbers are numbers", crlf({"-2147483648 2147483647 0", "F"}),
       [](const Settings& v) { EXPECT_FALSE(v.slideShowMode || v.solidMode); }},
      {"missing trailing numbers read 0 and missing lines empty", "1 1",
       [](const Settings& v) {
         EXPECT_TRUE(v.slideShowMode && v.solidMode);
         EXPECT_FALSE(v.musicEnabled);
         EXPECT_EQ(v.font.name, "");
         EXPECT_TRUE(v.autoFontSize);
         EXPECT_EQ(v.intensity, 1);  // 0, clamped
         EXPECT_EQ(v.musicBox, Lines{"endMusic"});
         EXPECT_EQ(v.picturesBox, Lines{"endPictures"});
       }},
      {"an empty file", "",
       [](const Settings& v) {
         EXPECT_EQ(v.headColor, 0u);
         EXPECT_EQ(v.musicBox, Lines{"endMusic"});
       }},
      {"no markers: the loader stops at the end and adds them", head + "/m/a.mp3\r\n/p/1.jpg",
       [](const Settings& v) {
         EXPECT_EQ(v.musicBox, (Lines{"/m/a.mp3", "/p/1.jpg", "endMusic"}));
         EXPECT_EQ(v.picturesBox, Lines{"endPictures"});
       }},
      {"missing files and empty lines are dropped",
       head + crlf({"/m/a.mp3", "", "/m/gone.mp3", "/m/b.mp3", "endMusic", "/p/none", "/p/2.bmp", "",
                    "endPictures"}),
       [](const Settings& v) {
         EXPECT_EQ(v.musicBox, (Lines{"/m/a.mp3", "/m/b.mp3", "endMusic"}));
         EXPECT_EQ(v.picturesBox, (Lines{"/p/2.bmp", "endPictures"}));
         EXPECT_EQ(v.musicBox.count, 2);
         EXPECT_EQ(v.picturesBox.count, 1);
       }},
      {"lines after endPictures are not read",
       "0 0 0\r\n" + rest + crlf({"/p/1.jpg", "endPictures", "endMusic"}),
       [](const Settings& v) { EXPECT_EQ(v.picturesBox, Lines{"endPictures"}); }},
      {"markers are exact and case-sensitive",
       head + crlf({"EndMusic", "endMusic ", "endMusic", "endpictures", "endPictures"}),
       [](const Settings& v) {
         EXPECT_EQ(v.musicBox, Lines{"endMusic"});
         EXPECT_EQ(v.picturesBox, Lines{"endPictures"});
       }},
      {"LF line ends",
       "1 0 0\nLF Font\n11 2\n1 1 1\n2 2 2\n3 3 3\n3 3 3\n/m/a.mp3\nendMusic\n/p/1.jpg\nendPictures\n",
       [](const Settings& v) {
         EXPECT_EQ(v.font.name, "LF Font");
         EXPECT_EQ(v.backColor, rgb(3, 3, 3));
         EXPECT_EQ(v.musicBox, (Lines{"/m/a.mp3", "endMusic"}));
         EXPECT_EQ(v.picturesBox, (Lines{"/p/1.jpg", "endPictures"}));
       }},
      {"no final line end",
       crlf({"0 0 0", "F", "13 1", "1 1 1", "2 2 2", "3 3 3", "2 2 2", "endMusic", "/p/3.jpg"}) +
           "endPictures",
       [](const Settings& v) {
         EXPECT_EQ(v.picturesBox, (Lines{"/p/3.jpg", "endPictures"}));
         EXPECT_EQ(v.picturesBox.count, 1);
       }},
      {"the font name is the whole line, blanks kept", crlf({"0 0 0", "  Lucida Console \t ", "8 0"}),
       [](const Settings& v) {
         EXPECT_EQ(v.font.name, "  Lucida Console \t ");
         EXPECT_EQ(v.font.style, kRegular);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Settings v = parse(c.text);
    c.check(v);
    expectListsClosed(v);
  }
}

TEST(SettingsText, StyleCodes) {
  struct Case {
    int code;
    uint8_t expected;
  };
  // 4 and other codes leave the style as it was (italic here); 65537 is 1 in 16 bits.
  const Case cases[] = {{0, kRegular}, {1, kBold},    {2, kItalic},  {3, kBoldItalic},
                        {4, kItalic},  {-1, kItalic}, {65537, kBold}};
  for (const Case& c : cases) {
    Settings v;
    v.font.style = kItalic;
    parseSettings(crlf({"0 0 0", "F", "10 " + std::to_string(c.code)}), v, exists);
    EXPECT_EQ(v.font.style, c.expected) << c.code;
  }
}

TEST(SettingsText, LoadingOnlyEverSetsFlagsAndAppendsToLists) {
  Settings v;
  v.slideShowMode = v.solidMode = v.musicEnabled = v.autoFontSize = true;
  v.musicBox.assign({"/m/b.mp3", "endMusic"});
  v.musicBox.count = 1;
  parseSettings(crlf({"0 0 0", "F", "13 1", "0 0 0", "0 0 0", "0 0 0", "1 1 1", "/m/a.mp3", "endMusic"}), v,
                exists);
  EXPECT_TRUE(v.slideShowMode && v.solidMode && v.musicEnabled && v.autoFontSize);
  EXPECT_EQ(v.musicBox, (Lines{"/m/b.mp3", "endMusic", "/m/a.mp3", "endMusic"}));
  EXPECT_EQ(v.musicBox.count, 1);  // counted from -1 over what this load appended
}

// A number that is no integer: its group and every settings line after it take the
// default file's values; what was read before stays.
TEST(SettingsText, ABadNumberKeepsWhatWasReadAndTakesTheDefaultsForTheRest) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    std::function<void(const Settings&)> check;
  };
  const Font defaultFont{"Fixedsys", 13, kBold, 0};
  const std::string digits33(33, '1');
  const Case cases[] = {
      {"a letter in a size", crlf({"1 0 1", "Arial", "12x 0", "1 2 3"}), 3,
       [&](const Settings& v) {
         EXPECT_TRUE(v.slideShowMode && v.musicEnabled);
         EXPECT_EQ(v.font.name, "Arial");
         EXPECT_FALSE(v.autoFontSize);
         EXPECT_EQ(v.font.height, 13);
         EXPECT_EQ(v.font.style, kBold);
         EXPECT_EQ(v.headColor, rgb(255, 255, 255));  // line 4 is not read: the default
       }},
      {"33 digits", crlf({"1 1 1", "F", "20 0", "0 " + digits33 + " 0", "1 2 3", "4 5 6", "5 5 5"}), 4,
       [](const Settings& v) {
         EXPECT_TRUE(v.solidMode);
         EXPECT_EQ(v.font.height, 20);
         EXPECT_EQ(v.font.style, kRegular);
         EXPECT_EQ(v.headColor, rgb(255, 255, 255));  // the group with the bad number is not applied
         EXPECT_EQ(v.fontColor, rgb(0, 128, 0));      // nor any after it
         EXPECT_EQ(v.backColor, rgb(0, 0, 0));
         EXPECT_EQ(v.intensity, 1);
       }},
      {"just above the 32-bit range", crlf({"0 0 0", "F", "13 2", "2147483648 0 0"}), 4,
       [](const Settings& v) { EXPECT_EQ(v.font.style, kItalic); }},
      {"just below the 32-bit range", crlf({"-2147483649 0 0"}), 1,
       [&](const Settings& v) {
         EXPECT_FALSE(v.slideShowMode);
         EXPECT_EQ(v.font.name, defaultFont.name);
         EXPECT_EQ(v.font.height, defaultFont.height);
       }},
      {"a sign alone", crlf({"- 1 1"}), 1, [](const Settings& v) { EXPECT_FALSE(v.solidMode); }},
      {"a number running into the font name", crlf({"1 1", "Fixedsys", "13 1"}), 2,
       [](const Settings& v) {
         EXPECT_FALSE(v.slideShowMode);
         EXPECT_EQ(v.font.name, "Fixedsys");
       }},
      {"a hexadecimal level", crlf({"0 0 0", "F", "13 1", "1 1 1", "1 1 1", "1 1 1", "$5 4 4"}), 7,
       [](const Settings& v) {
         EXPECT_EQ(v.backColor, rgb(1, 1, 1));
         EXPECT_EQ(v.intensity, 1);
         EXPECT_EQ(v.speed, 1);
       }},
      {"a number over lines names the line it is on", crlf({"1", "0", "one", "F"}), 3,
       [](const Settings& v) { EXPECT_FALSE(v.slideShowMode); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsReport report;
    const Settings v = parse(c.text, &report);
    EXPECT_EQ(report.badNumberLine, c.line);
    c.check(v);
    expectListsClosed(v);
  }
}

// The lists of a damaged file are still there to keep: they are read from line 8, where SAVE
// puts them, whatever the damage above.
TEST(SettingsText, TheListsOfADamagedFileAreReadFromLine8) {
  const Lines lists = {"/m/a.mp3", "endMusic", "/p/1.jpg", "/p/2.bmp", "endPictures"};
  struct Case {
    const char* name;
    Lines head;
    int line;
  };
  const Case cases[] = {
      {"a word for a level", {"0 0 1", "F", "13 1", "1 1 1", "1 1 1", "1 1 1", "five 1 1"}, 7},
      {"a level missing: the first entry is taken for it",
       {"0 0 1", "F", "13 1", "1 1 1", "1 1 1", "1 1 1", "5 1"},
       8},
      // Its settings part runs over nine lines; the two after line 7 are no files.
      {"numbers over lines", {"1", "0", "x", "F", "13 1", "1 1 1", "1 1 1", "1 1 1", "2 2 2"}, 3},
  };
  for (const Case& c : cases) {
    Lines lines = c.head;
    lines.insert(lines.end(), lists.begin(), lists.end());
    SettingsReport report;
    const Settings v = parse(crlf(lines), &report);
    EXPECT_EQ(report.badNumberLine, c.line) << c.name;
    EXPECT_EQ(v.musicBox, (Lines{"/m/a.mp3", "endMusic"})) << c.name;
    EXPECT_EQ(v.picturesBox, (Lines{"/p/1.jpg", "/p/2.bmp", "endPictures"})) << c.name;
    EXPECT_EQ(v.picturesBox.count, 2) << c.name;
  }
}

// The list index is 16 bits wide: entries past 65535 would wrap it.
TEST(SettingsText, AListHoldsAtMost65535Entries) {
  std::string text = crlf({"1 0 1", "F", "13 1", "1 1 1", "1 1 1", "1 1 1", "1 1 1"});
  for (size_t i = 0; i < kMaxListEntries; ++i) text += i % 2 ? "/m/a.mp3\r\n" : "/m/b.mp3\r\n";
  // Past the last entry read: lines kept as they stand (LF ends, a file that does not exist),
  // but no blank line.
  text += "/m/gone.mp3\n\r\n/m/a.mp3\r\n/m/b.mp3\n";
  text += crlf({"endMusic", "/p/1.jpg", "endPictures"});
  SettingsReport report;
  const Settings v = parse(text, &report);
  EXPECT_EQ(report.badNumberLine, 0);
  ASSERT_EQ(v.musicBox.size(), kMaxListEntries + 1);
  EXPECT_EQ(v.musicBox[kMaxListEntries - 1], "/m/b.mp3");  // the first 65535, in order
  EXPECT_EQ(v.musicBox.back(), "endMusic");
  EXPECT_EQ(v.musicBox.count, 65535);
  EXPECT_EQ(report.musicPassedOver, 3u);
  EXPECT_EQ(report.musicUnread, crlf({"/m/gone.mp3", "/m/a.mp3", "/m/b.mp3"}));
  // The section after it is read as before.
  EXPECT_EQ(v.picturesBox, (Lines{"/p/1.jpg", "endPictures"}));
  EXPECT_EQ(report.picturesPassedOver, 0u);
  EXPECT_EQ(report.picturesUnread, "");
}

// What SAVE hands over: the font dialog's font, the levels from the bars, the lists.
Settings sampleSave() {
  Settings s;
  s.slideShowMode = true;
  s.solidMode = true;
  s.musicEnabled = true;
  s.font = Font{"Courier New ", -16, kItalic, 0};
  s.headColor = rgb(255, 254, 253);
  s.fontColor = rgb(0, 128, 0);
  s.backColor = rgb(1, 2, 3);
  s.intensity = 1;
  s.lengthFactor = 3;
  s.speed = 5;
  s.musicBox.assign({"/m/a.mp3", "/m/b.mp3", "endMusic"});
  s.musicBox.count = 2;
  s.picturesBox.assign({"/p/1.jpg", "endPictures"});
  s.picturesBox.count = 1;
  return s;
}

TEST(SettingsText, SaveWritesTheValues) {
  EXPECT_EQ(formatSettings(sampleSave()),
            crlf({"1 1 1", "Courier New ", "16 2", "255 254 253", "0 128 0", "1 2 3", "1 3 5", "/m/a.mp3",
                  "/m/b.mp3", "endMusic", "/p/1.jpg", "endPictures"}));
}

TEST(SettingsText, SaveLines) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> change;
    int line;  // 0-based
    std::string expected;
  };
  const Case cases[] = {
      {"everything off", [](Settings& s) { s.slideShowMode = s.solidMode = s.musicEnabled = false; }, 0,
       "0 0 0"},
      {"solid is stored as ticked", [](Settings& s) { s.slideShowMode = s.musicEnabled = false; }, 0,
       "0 1 0"},
      {"automatic size writes 0 and keeps the style", [](Settings& s) { s.autoFontSize = true; }, 2, "0 2"},
      {"a positive height", [](Settings& s) { s.font.height = 13; }, 2, "13 2"},
      {"the most negative height", [](Settings& s) { s.font.height = INT32_MIN; }, 2, "2147483648 2"},
      {"regular", [](Settings& s) { s.font.style = kRegular; }, 2, "16 0"},
      {"bold", [](Settings& s) { s.font.style = kBold; }, 2, "16 1"},
      {"bold italic", [](Settings& s) { s.font.style = kBoldItalic; }, 2, "16 3"},
  };
  for (const Case& c : cases) {
    Settings s = sampleSave();
    c.change(s);
    const std::string text = formatSettings(s);
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < text.size();) {
      const size_t end = text.find("\r\n", pos);
      lines.push_back(text.substr(pos, end - pos));
      pos = end + 2;
    }
    ASSERT_GT(lines.size(), static_cast<size_t>(c.line)) << c.name;
    EXPECT_EQ(lines[c.line], c.expected) << c.name;
  }
}

TEST(SettingsText, SaveWritesEachListUpToItsMarker) {
  Settings s = sampleSave();
  s.musicBox.assign({"/m/a.mp3", "endMusic", "/m/after.mp3"});
  s.picturesBox.assign({"/p/1.jpg"});  // no marker at all: it is written anyway
  const std::string text = formatSettings(s);
  EXPECT_NE(text.find("\r\n/m/a.mp3\r\nendMusic\r\n/p/1.jpg\r\nendPictures\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("after"), std::string::npos);
}

TEST(SettingsText, WhatSaveWritesReadsBackTheSame) {
  const Settings s = sampleSave();
  Settings expected = s;
  expected.font.height = 16;  // the absolute value: read back as a cell height
  const Settings v = parse(formatSettings(s));
  EXPECT_TRUE(v == expected) << formatSettings(v);
}

// --- The rewrite at the saver's exit.

const std::string kSevenLines = "1 0 1\nCourier New  \n0 3\r\n9 9 9\n8 8 8\n7 7 7\n5 4 3\n";

// The list lines of a rewritten file (after the seven settings lines), without line ends.
Lines listLines(const std::string& text) {
  Lines lines;
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = text.find("\r\n", pos);
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return Lines(lines.begin() + 7, lines.end());
}

// A list holding exactly these entries.
PathList listOf(std::string_view marker, Lines entries) {
  PathList list(marker);
  list.assign(std::move(entries));
  return list;
}

TEST(SettingsRewrite, ListsAreRotatedToTheirCurrentEntries) {
  const PathList music = listOf(kMusicMarker, {"m0", "m1", "m2", "m3", "endMusic"});
  const PathList pictures = listOf(kPicturesMarker, {"p0", "p1", "p2", "p3", "p4", "endPictures"});
  struct Case {
    const char* name;
    uint16_t musicIndex;
    bool musicEnabled;
    uint16_t pictureIndex;
    Lines expected;
  };
  const Case cases[] = {
      {"music on at the third track, fourth picture",
       2,
       true,
       3,
       {"m2", "m3", "m0", "m1", "endMusic", "p3", "p4", "p0", "p1", "p2", "endPictures"}},
      {"music off keeps its order",
       2,
       false,
       0,
       {"m0", "m1", "m2", "m3", "endMusic", "p0", "p1", "p2", "p3", "p4", "endPictures"}},
      {"the last entries",
       3,
       true,
       4,
       {"m3", "m0", "m1", "m2", "endMusic", "p4", "p0", "p1", "p2", "p3", "endPictures"}},
      {"an index at the marker keeps the order",
       4,
       true,
       5,
       {"m0", "m1", "m2", "m3", "endMusic", "p0", "p1", "p2", "p3", "p4", "endPictures"}},
      {"an index past the list keeps the order",
       65535,
       true,
       9,
       {"m0", "m1", "m2", "m3", "endMusic", "p0", "p1", "p2", "p3", "p4", "endPictures"}},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> out =
        rewriteSettingsText(kSevenLines, {music, c.musicIndex, c.musicEnabled, pictures, c.pictureIndex});
    ASSERT_TRUE(out);
    EXPECT_EQ(listLines(*out), c.expected) << c.name;
  }
}

// The lines a reading passed over come after the rotated part of their own list.
TEST(SettingsRewrite, LinesNotReadFollowTheRotatedList) {
  const PathList music = listOf(kMusicMarker, {"m0", "m1", "m2", "endMusic"});
  const PathList pictures = listOf(kPicturesMarker, {"p0", "p1", "endPictures"});
  const std::string musicUnread = crlf({"m3", "m4"}), picturesUnread = crlf({"p2"});
  const std::optional<std::string> out =
      rewriteSettingsText(kSevenLines, {music, 1, true, pictures, 1, musicUnread, picturesUnread});
  ASSERT_TRUE(out);
  EXPECT_EQ(listLines(*out),
            (Lines{"m1", "m2", "m0", "m3", "m4", "endMusic", "p1", "p0", "p2", "endPictures"}));
}

TEST(SettingsRewrite, TheSevenSettingsLinesSurviveByteForByte) {
  const PathList music = listOf(kMusicMarker, {"endMusic"});
  const PathList pictures = listOf(kPicturesMarker, {"endPictures"});
  // Trailing blanks, LF and CR LF ends, tabs and signs: the lines read back the same, so they
  // stay as the user wrote them (with CR LF ends).
  const std::string untidy = "1 0 1\nCourier New  \n\t0   3\r\n+9 9 265\n8 8 8\n7 7 7  \n5 4 3 and a note\n";
  EXPECT_EQ(rewriteSettingsText(untidy + "old\nendMusic\nendPictures\n", {music, 0, true, pictures, 0}),
            crlf({"1 0 1", "Courier New  ", "\t0   3", "+9 9 265", "8 8 8", "7 7 7  ", "5 4 3 and a note",
                  "endMusic", "endPictures"}));
}

// Files that load, but whose first seven lines alone read differently: the rewrite writes
// those lines as SAVE would, from the values the file reads as, and the file it leaves reads
// as the one it replaced.
TEST(SettingsRewrite, UntidyFilesReadTheSameAfterTheRewrite) {
  const PathList music = listOf(kMusicMarker, {"/m/a.mp3", "/m/b.mp3", "endMusic"});
  const PathList pictures = listOf(kPicturesMarker, {"/p/1.jpg", "endPictures"});
  struct Case {
    const char* name;
    std::string text;
    Lines settingsPart;
  };
  const Case cases[] = {
      {"an empty file", "", {"0 0 0", "", "0 0", "0 0 0", "0 0 0", "0 0 0", "1 1 1"}},
      {"line 1's numbers on three lines",
       crlf({"1", "0", "1", "Courier New", "20 2", "1 2 3", "4 5 6", "7 8 9", "2 3 4", "/m/a.mp3", "/m/b.mp3",
             "endMusic", "/p/1.jpg", "endPictures"}),
       {"1 0 1", "Courier New", "20 2", "1 2 3", "4 5 6", "7 8 9", "2 3 4"}},
      // CR alone ends no line: the whole file is line 1, read as its first three numbers.
      {"CR line ends",
       "1 0 1\rCourier New\r20 2\r1 2 3\r4 5 6\r7 8 9\r2 3 4\rendMusic\rendPictures\r",
       {"1 0 1", "", "0 0", "0 0 0", "0 0 0", "0 0 0", "1 1 1"}},
      {"a short file", "0 0 0\r\nArial", {"0 0 0", "Arial", "0 0", "0 0 0", "0 0 0", "0 0 0", "1 1 1"}},
      {"levels over two lines",
       crlf({"0 0 0", "F", "13 1", "1 1 1", "2 2 2", "3 3 3", "4", "3 2", "endMusic"}),
       {"0 0 0", "F", "13 1", "1 1 1", "2 2 2", "3 3 3", "4 3 2"}},
      // Values that the form SAVE writes holds differently: a size of 65536 is the automatic
      // size, a style code of 9 leaves the style as it was, a level of 0 stands at 1.
      {"values written as they read",
       crlf({"1 1", "1", "F", "65536 9", "256 0 300", "1 1 1", "1 1 1", "0 9 261", "endMusic"}),
       {"1 1 1", "F", "0 0", "0 0 44", "1 1 1", "1 1 1", "1 5 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Settings before = parse(c.text);
    const std::optional<std::string> out = rewriteSettingsText(c.text, {music, 1, true, pictures, 0});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->substr(0, crlf(c.settingsPart).size()), crlf(c.settingsPart));
    // The same settings, the music rotated by one.
    Settings expected = before;
    expected.musicBox.assign({"/m/b.mp3", "/m/a.mp3", "endMusic"});
    expected.picturesBox = pictures;
    const Settings after = parse(*out);
    EXPECT_TRUE(after == expected) << *out;
  }
}

// A file damaged on disk is not the rewrite's to mend.
TEST(SettingsRewrite, ADamagedFileIsNotRewritten) {
  const PathList music = listOf(kMusicMarker, {"endMusic"});
  const PathList pictures = listOf(kPicturesMarker, {"endPictures"});
  EXPECT_FALSE(rewriteSettingsText(crlf({"0 0 0", "F", "13 1", "1 1 1", "1 1 1", "1 1 1", "five 1 1"}),
                                   {music, 0, false, pictures, 0}));
}

}  // namespace
}  // namespace veltra
