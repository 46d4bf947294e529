#include "app/run_mode.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

namespace veltra {

RunMode decideRunMode(int argc, const char* const* argv) {
  if (argc < 2 || argv[1][0] == '\0') return RunMode::Dialog;
  const char second = argv[1][1];
  if (second == 's' || second == 'S') return RunMode::Saver;
  if (second == 'c' || second == 'C') return RunMode::Dialog;
  return RunMode::Exit;
}

std::string executableDir(const char* argv0) {
  std::error_code ec;
  // The kernel knows the real path even when argv[0] is a bare name found on PATH.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0 ? argv0 : ".", ec);
  std::string dir = self.parent_path().string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string fontRulesPath(const std::string& programDir) {
  for (const char* candidate : {"veltra-fonts.conf", "../share/veltra-tarnith/veltra-fonts.conf"}) {
    const std::string path = programDir + candidate;
    if (std::filesystem::exists(path)) return path;
  }
  return programDir + "veltra-fonts.conf";
}

}  // namespace veltra
