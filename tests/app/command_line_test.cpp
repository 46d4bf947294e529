// The four arguments that answer on stdout, and that every other command line keeps its
// meaning: only the second character of the first argument counts there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_mode.h"

namespace veltra {
namespace {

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
    for (const char* named : {"/s", "/c", "--window-id", "--layer", "--version"})
      EXPECT_NE(answer->find(named), std::string::npos) << help << " does not name " << named;
  }
  for (const char* version : {"--version", "-V"}) {
    const CommandLine line{{"veltra-tarnith", version}};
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
    const std::string what = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_FALSE(commandLineAnswer(line.argc(), line.argv.data())) << what;
    EXPECT_EQ(decideRunMode(line.argc(), line.argv.data()), c.mode) << what;
  }
}

}  // namespace
}  // namespace veltra
