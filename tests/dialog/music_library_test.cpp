// Whether the music player's library is there, told without loading it: from a folder of
// LD_LIBRARY_PATH or from the linker's cache, and the music box's hint that follows.
#include "dialog/qt/music_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace veltra {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(MusicLibrary, FoundInTheCacheOrOnTheSearchPath) {
  const fs::path dir = fs::temp_directory_path() / ("veltra-libs-" + std::to_string(::getpid()));
  fs::create_directories(dir / "lib");
  std::ofstream(dir / "lib" / "libmpv.so.2") << "x";
  const std::string named = (dir / "named.cache").string(), inPath = (dir / "in-path.cache").string(),
                    without = (dir / "without.cache").string();
  std::ofstream(named, std::ios::binary) << "ld.so-1.7.0\0libc.so.6\0libmpv.so.2\0"s;
  // A new cache shares the name with the end of its path.
  std::ofstream(inPath, std::ios::binary) << "glibc-ld.so.cache1.1\0/usr/lib/x86_64-linux-gnu/libmpv.so.2\0"s;
  // A longer name that ends the same, and one that begins the same: neither is the library.
  std::ofstream(without, std::ios::binary) << "ld.so-1.7.0\0xlibmpv.so.2\0/usr/lib/libmpv.so.20\0"s;
  const std::string missing = (dir / "no-such.cache").string();
  const std::string path = "/nowhere::" + (dir / "lib").string();
  struct Case {
    const char* what;
    const char* libraryPath;
    std::string cache;
    bool expected;
  };
  const Case cases[] = {
      {"in the cache", nullptr, named, true},
      {"in the cache, as the end of its path", nullptr, inPath, true},
      {"not in the cache", nullptr, without, false},
      {"no cache at all", nullptr, missing, false},
      {"on the search path", path.c_str(), without, true},
      {"a search path without it", "/nowhere", without, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(libraryInstalled("libmpv.so.2", c.libraryPath, c.cache), c.expected) << c.what;
  fs::remove_all(dir);
}

TEST(MusicLibrary, TheHintSaysWhatToInstall) {
  EXPECT_EQ(musicHint(true), nullptr);
  ASSERT_NE(musicHint(false), nullptr);
  EXPECT_NE(std::string(musicHint(false)).find("libmpv2"), std::string::npos);
}

}  // namespace
}  // namespace veltra
