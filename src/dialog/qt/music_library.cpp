#include "dialog/qt/music_library.h"

#include <mpv/client.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace veltra {

bool libraryInstalled(const std::string& name, const char* libraryPath, const std::string& cacheFile) {
  if (libraryPath) {
    std::stringstream list(libraryPath);
    std::error_code ec;
    for (std::string dir; std::getline(list, dir, ':');)
      if (!dir.empty() && std::filesystem::is_regular_file(std::filesystem::path(dir) / name, ec))
        return true;
  }
  // The cache's strings end in NUL; a library's name is a string of its own or, shared with
  // its path, the end of that path.
  std::ifstream cache(cacheFile, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(cache), std::istreambuf_iterator<char>()};
  const std::string ended = name + '\0';
  for (size_t at = bytes.find(ended); at != std::string::npos; at = bytes.find(ended, at + 1))
    if (at > 0 && (bytes[at - 1] == '\0' || bytes[at - 1] == '/')) return true;
  return false;
}

bool musicLibraryInstalled() {
  return libraryInstalled("libmpv.so." + std::to_string(MPV_CLIENT_API_VERSION >> 16),
                          std::getenv("LD_LIBRARY_PATH"), "/etc/ld.so.cache");
}

const char* musicHint(bool libraryThere) {
  return libraryThere ? nullptr : "music needs libmpv2, which is not installed";
}

}  // namespace veltra
