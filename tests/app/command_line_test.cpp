// The four arguments that answer on stdout, and that every other command line keeps its
// meaning: only the second character of the first argument counts there.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/run_mode.h"

namespace veltra {
namespace {

// Feeds hand-built argument lists to commandLineAnswer, decideRunMode and takeGlyphOptions and
// compares the results with tables of expected values. The first two get the same read-only argv,
// so a line without an answer must also yield its run mode. The glyph test hands over a changeable
// vector, since the options are removed from it in place, and then checks how a run's choice is
// laid over the settings. In each list the program name stands first and the arguments under test
// follow it.
struct CommandLine {
  std::vector<const char*> argv;
  int argc() const { return static_cast<int>(argv.size()); }
};

TEST(CommandLine, HelpAndVersionAnswer) {
  for (const char* help : {"--help", "-h"}) {
    const CommandLine line{{"veltra-tarnith", help}};
    const auto answer = commandLineAnswer(line.argc(), line.argv.data());
    ASSERT_TRUE(answer) << help;
    EXPECT_EQ(answer->rfind("Usage: veltra-tarnith", 0), 0u) << help;
    // The space after "--glyphs " matters: without it the entry would also match inside
    // "--glyphs-text", and a help text lacking the plain option would pass.
    for (const char* named :
         {"/s", "/c", "--window-id", "--layer", "--version", "--glyphs ", "--glyphs-text"})
      EXPECT_NE(answer->find(named), std::string::npos) << help << " does not name " << named;
  }
  for (const char* version : {"--version", "-V"}) {
    const CommandLine line{{"veltra-tarnith", version}};
    // The optional is compared directly: an empty one is unequal to any text, so a missing answer
    // fails here without being dereferenced. The match is exact, version number and final newline
    // included.
    EXPECT_EQ(commandLineAnswer(line.argc(), line.argv.data()), "Veltra Tarnith 1.23\n") << version;
  }
}

TEST(CommandLine, EverythingElseKeepsItsMeaning) {
  struct Case {
    std::vector<const char*> args;
    RunMode mode;
  };
  const Case cases[] = {
      {{}, RunMode::Dialog},
      {{"/s"}, RunMode::Saver},
      {{"-s"}, RunMode::Saver},
      {{"/c:4711"}, RunMode::Dialog},
      // Near misses of the four answer nothing and end silently, as any other argument.
      {{"-help"}, RunMode::Exit},
      {{"-H"}, RunMode::Exit},
      {{"-v"}, RunMode::Exit},
      {{"--versions"}, RunMode::Exit},
      {{"?"}, RunMode::Exit},
      // Only the first argument is looked at.
      {{"/s", "--help"}, RunMode::Saver},
      {{"/p", "-V"}, RunMode::Exit},
  };
  for (const Case& c : cases) {
    CommandLine line{{"veltra-tarnith"}};
    line.argv.insert(line.argv.end(), c.args.begin(), c.args.end());
    // front() on an empty vector is undefined, so the case without arguments gets a label of its
    // own.
    const std::string what = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_FALSE(commandLineAnswer(line.argc(), line.argv.data())) << what;
    EXPECT_EQ(decideRunMode(line.argc(), line.argv.data()), c.mode) << what;
  }
}

// The glyph options are taken out wherever they stand; what is left means what it meant.
TEST(CommandLine, GlyphOptionsAreTakenOutAndChooseTheSetForTheRun) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> left;
    std::optional<GlyphSetKind> kind;  // none: the settings' choice holds
    std::string text;
    size_t notes;
  };
  // An option with an unknown name or a missing value is still removed, but leaves a note and no
  // choice. A value starts after the first "=", so "--glyphs-text=a=b" gives "a=b".
  const Case cases[] = {
      {"none", {"/s"}, {"/s"}, std::nullopt, "", 0},
      {"before the mode", {"--glyphs", "katakana", "/s"}, {"/s"}, GlyphSetKind::Katakana, "", 0},
      {"after the mode, with =",
       {"-s", "--glyphs=hex", "--window-id", "7"},
       {"-s", "--window-id", "7"},
       GlyphSetKind::Hex,
       "",
       0},
      {"a text: the custom set",
       {"/s", "--glyphs-text", "WAKE UP"},
       {"/s"},
       GlyphSetKind::Custom,
       "WAKE UP",
       0},
      {"a text with =", {"--glyphs-text=a=b", "/s"}, {"/s"}, GlyphSetKind::Custom, "a=b", 0},
      {"a text over another set",
       {"--glyphs", "binary", "--glyphs-text", "10", "/s"},
       {"/s"},
       GlyphSetKind::Custom,
       "10",
       1},
      {"the later name counts",
       {"--glyphs", "digits", "--glyphs", "binary"},
       {},
       GlyphSetKind::Binary,
       "",
       0},
      {"an unknown name", {"--glyphs", "dna", "/s"}, {"/s"}, std::nullopt, "", 1},
      {"letter case counts", {"--glyphs=Katakana", "/s"}, {"/s"}, std::nullopt, "", 1},
      {"a value missing at the end", {"/s", "--glyphs"}, {"/s"}, std::nullopt, "", 1},
      {"a look-alike is not taken",
       {"/s", "--glyphsx", "katakana"},
       {"/s", "--glyphsx", "katakana"},
       std::nullopt,
       "",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The char pointers in args point into these strings, so storage must outlive args and must
    // not grow or be reassigned while they are in use.
    std::vector<std::string> storage = c.args;
    std::vector<char*> args{const_cast<char*>("veltra-tarnith")};
    for (std::string& a : storage) args.push_back(a.data());
    std::vector<std::string> notes;
    const std::optional<GlyphsForRun> run = takeGlyphOptions(args, notes);
    std::vector<std::string> left(args.begin() + 1, args.end());
    EXPECT_EQ(std::string(args[0]), "veltra-tarnith");
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(notes.size(), c.notes) << (notes.empty() ? "" : notes[0]);
    // Stops the test on a mismatch, so *c.kind below is read only when it holds a value.
    ASSERT_EQ(run.has_value(), c.kind.has_value());
    if (run) {
      EXPECT_EQ(run->kind, *c.kind);
      EXPECT_EQ(run->text, c.text);
    }
  }
  // Over the settings' choice: the set and the text are the run's, the mirrored switch the settings'.
  const GlyphChoice settings{GlyphSetKind::Katakana, true, "from the file"};
  // Digits brings no text, so "from the file" stays. The outer parentheses keep the commas in the
  // braces from splitting the macro's arguments.
  EXPECT_EQ((GlyphsForRun{GlyphSetKind::Digits, ""}.over(settings)),
            (GlyphChoice{GlyphSetKind::Digits, true, "from the file"}));
  // The line break is dropped from the run's text: "ab\ncd" becomes "abcd".
  EXPECT_EQ((GlyphsForRun{GlyphSetKind::Custom, "ab\ncd"}.over(settings)),
            (GlyphChoice{GlyphSetKind::Custom, true, "abcd"}));
}

}  // namespace
}  // namespace veltra
