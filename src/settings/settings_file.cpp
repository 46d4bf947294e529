// The settings file on disk and the four operations of the main window on it.
#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "app/form.h"
#include "host/error.h"

namespace veltra {

namespace {

constexpr std::string_view kConfigFolder = "veltra-tarnith/";

[[noreturn]] void accessDenied() { throw Error(kFileAccessDenied); }

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

bool folderWritable(const std::string& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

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
  return {};
}

std::string settingsPathFor(const std::string& programDir, const std::string& configHome) {
  std::string local = programDir + std::string(kSettingsFileName);
  if (configHome.empty() || regularFileExists(local) || folderWritable(programDir)) return local;
  std::string folder = configHome;
  if (folder.back() != '/') folder += '/';
  return folder + std::string(kConfigFolder) + std::string(kSettingsFileName);
}

bool regularFileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string readSettingsFile(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) accessDenied();
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) accessDenied();
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

void writeSettingsFile(const std::string& path, std::string_view bytes) {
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

// --- The main window's operations.

std::string TForm1::settingsPath() const { return settingsPathFor(state.programDir, userConfigHome()); }

void TForm1::writeDefaultSettings() { writeSettingsFile(settingsPath(), defaultSettingsText()); }

void TForm1::loadSettings() {
  // A reload that fails must not let the exit rewrite lists it never finished reading.
  settingsLoaded = false;
  const std::string bytes = readSettingsFile(settingsPath());
  FieldState& s = state;
  Font& canvasFont = canvas().font;
  SettingsValues v;
  v.slideShowMode = s.slideShowMode;
  v.solidMode = s.solidMode;
  v.musicEnabled = s.musicEnabled;
  v.autoFontSize = s.autoFontSize;
  v.canvasFont = canvasFont;
  v.fontDialogHeight = s.fontDialogFont.height;
  v.headColor = s.headColor;
  v.fontColor = s.fontColor;
  v.backColor = s.backColor;
  v.intensity = s.intensity;
  v.lengthFactor = s.lengthFactor;
  v.speed = s.speed;
  v.musicBox = std::move(s.musicBox);
  v.picturesBox = std::move(s.picturesBox);
  v.musicCount = s.musicCount;
  v.pictureCount = s.pictureCount;

  // What was read stays applied, also when a number stops the reading.
  auto apply = [&] {
    s.slideShowMode = v.slideShowMode;
    s.solidMode = v.solidMode;
    s.musicEnabled = v.musicEnabled;
    s.autoFontSize = v.autoFontSize;
    canvasFont.name = std::move(v.canvasFont.name);
    canvasFont.height = v.canvasFont.height;
    canvasFont.style = v.canvasFont.style;
    s.fontDialogFont.height = v.fontDialogHeight;
    s.headColor = v.headColor;
    s.fontColor = v.fontColor;
    s.backColor = v.backColor;
    s.intensity = v.intensity;
    s.lengthFactor = v.lengthFactor;
    s.speed = v.speed;
    s.musicBox = std::move(v.musicBox);
    s.picturesBox = std::move(v.picturesBox);
    s.musicCount = v.musicCount;
    s.pictureCount = v.pictureCount;
  };
  try {
    parseSettings(bytes, v, regularFileExists);
  } catch (...) {
    apply();
    throw;
  }
  apply();
  settingsLoaded = true;
}

void TForm1::saveSettings() { writeSettingsFile(settingsPath(), formatSettings(dialogSnapshot())); }

void TForm1::rewriteSettings() {
  // Lists never loaded in this run would be written empty: leave the file as it is.
  if (state.configMode || !settingsLoaded) return;
  const std::string path = settingsPath();
  const std::string onDisk = readSettingsFile(path);
  const RewriteLists lists{state.musicBox, state.musicIndex, state.musicEnabled, state.picturesBox,
                           state.pictureIndex};
  writeSettingsFile(path, rewriteSettingsText(onDisk, lists));
}

}  // namespace veltra
