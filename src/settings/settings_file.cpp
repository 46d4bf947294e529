// The settings file on disk: where it lives, reading it whole, replacing it atomically.
#include "settings/settings_file.h"

// The file system calls below are POSIX; Windows has its own (src/host/win32).
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "host/error.h"
#include "settings/settings_encoding.h"

namespace veltra {

#ifndef _WIN32
namespace {

constexpr std::string_view kConfigFolder = "veltra-tarnith/";
// The kernel's own limit on a chain of symbolic links.
constexpr int kMaxLinkHops = 40;
// A temporary file this old is no write under way.
constexpr time_t kStaleSeconds = 60;

[[noreturn]] void accessDenied() { throw Error(kFileAccessDenied); }

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

bool folderWritable(const std::string& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

std::string nameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a package or `make install` puts the program: no settings file belongs beside it.
bool isSystemFolder(const std::string& dir) { return dir.rfind("/usr/", 0) == 0; }

// The kernel's rule for links in shared folders, applied in every folder: a link is
// trusted when this user or root made it.
bool linkTrusted(const struct stat& link) { return link.st_uid == ::geteuid() || link.st_uid == 0; }

// The file a path leads to through any chain of symbolic links; the last link may dangle (a
// save then makes the file it names). A loop, or a link of another user, is refused.
std::string linkTarget(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (!linkTrusted(st)) accessDenied();
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) accessDenied();
    target.resize(static_cast<size_t>(n));
    // A relative link is relative to the folder that holds it.
    const size_t slash = path.rfind('/');
    path = target.front() == '/' || slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
  }
  accessDenied();
}

// writeSettingsFile's temporary names: mkstemp puts six letters or digits after the dot.
bool isTemporaryName(std::string_view name, std::string_view fileName) {
  constexpr size_t kSuffix = 7;  // ".XXXXXX"
  if (name.size() != fileName.size() + kSuffix || name.substr(0, fileName.size()) != fileName ||
      name[fileName.size()] != '.')
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(fileName.size()) + 1, name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

size_t removeStaleTemporariesOf(const std::string& file) {
  DIR* dir = ::opendir(folderOf(file).c_str());
  if (!dir) return 0;
  const std::string fileName = nameOf(file);
  const time_t staleBefore = std::time(nullptr) - kStaleSeconds;
  size_t removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!isTemporaryName(entry->d_name, fileName)) continue;
    struct stat st {};
    // Only our own regular files; a link of that name is not followed.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::getuid() || st.st_mtime >= staleBefore)
      continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

// A file descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool close() {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
  }

 private:
  int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The permissions a new file gets: the old file's, else what the user's umask allows.
mode_t newFileMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes the temporary file completely and durably; false on any failure.
bool writeTemporary(int fd, std::string_view bytes, mode_t mode) {
  return writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
}

void syncFolder(const std::string& dir) {
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The rename is done either way; a folder that cannot be synced only loses durability.
  if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

std::string userConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.config";
  // Started without a HOME (by a service, say): the account's own home folder.
  if (const passwd* account = ::getpwuid(::geteuid());
      account && account->pw_dir && account->pw_dir[0] == '/')
    return std::string(account->pw_dir) + "/.config";
  return {};
}

std::string settingsPathFor(const std::string& programDir, const std::string& configHome) {
  std::string local = programDir + std::string(kSettingsFileName);
  if (configHome.empty()) return local;
  if (!isSystemFolder(programDir) && (regularFileExists(local) || folderWritable(programDir))) return local;
  std::string folder = configHome;
  if (folder.back() != '/') folder += '/';
  return folder + std::string(kConfigFolder) + std::string(kSettingsFileName);
}

bool regularFileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool settingsFileMissing(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

std::string readSettingsBytes(const std::string& linkOrFile) {
  // Opened without waiting, so a FIFO in the file's place cannot hold the program; only a
  // regular file is then read. The links were followed above: one put in the file's place
  // since is not.
  const std::string path = linkTarget(linkOrFile);
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
  if (fd.get() < 0) accessDenied();
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxSettingsFileBytes)
    accessDenied();
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) accessDenied();
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    // A file that grows while it is read is held to the same bound.
    if (static_cast<int64_t>(bytes.size()) > kMaxSettingsFileBytes) accessDenied();
  }
  return bytes;
}

size_t removeStaleTemporaries(const std::string& path) {
  size_t removed = removeStaleTemporariesOf(path);
  try {
    const std::string target = linkTarget(path);
    if (target != path) removed += removeStaleTemporariesOf(target);
  } catch (const Error&) {
    // A loop of links: the save will say so.
  }
  return removed;
}

void writeSettingsBytes(const std::string& linkOrFile, std::string_view bytes) {
  // The rename replaces the file the link leads to; a rename over the link would replace
  // the link with a file and leave its target behind, never written again.
  const std::string path = linkTarget(linkOrFile);
  const std::string dir = folderOf(path);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The rename below would replace a file the user made read-only.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) accessDenied();
  const mode_t mode = newFileMode(path);
  std::string temp = path + ".XXXXXX";
  Fd fd(::mkstemp(temp.data()));
  if (fd.get() < 0) accessDenied();
  const bool written = writeTemporary(fd.get(), bytes, mode);
  if (!fd.close() || !written || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    accessDenied();
  }
  syncFolder(dir);
}

const TextCodec& systemTextCodec() {
  static const ByteCodec bytes;
  return bytes;
}

#endif  // !_WIN32

std::string readSettingsFile(const std::string& path) {
  return decodeSettingsText(readSettingsBytes(path), systemTextCodec());
}

void writeSettingsFile(const std::string& path, std::string_view text) {
  writeSettingsBytes(path, encodeSettingsText(text, systemTextCodec()));
}

void rewriteSettingsFile(const std::string& path, std::string_view settingsPartAsRead,
                         const RewriteLists& lists) {
  const std::string onDisk =
      settingsFileMissing(path) ? std::string(settingsPartAsRead) : readSettingsFile(path);
  if (const std::optional<std::string> text = rewriteSettingsText(onDisk, lists))
    writeSettingsFile(path, *text);
}

}  // namespace veltra
