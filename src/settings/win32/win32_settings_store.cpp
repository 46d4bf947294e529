// The settings file on disk under Windows: beside the program, else in the user's
// application-data folder; every name through the wide calls (the program's text is UTF-8); read without
// waiting on anything that is not a disk file, written to a temporary file beside it and moved over it in one
// step.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/error.h"
#include "host/win32/wide.h"
#include "settings/settings_encoding.h"
#include "settings/settings_file.h"

namespace veltra {

namespace {

constexpr std::string_view kConfigFolder = "Veltra Tarnith\\";
// A temporary file this old is no write under way.
constexpr int64_t kStaleSeconds = 60;
constexpr size_t kSuffix = 7;  // ".XXXXXX"

[[noreturn]] void accessDenied() { throw Error(kFileAccessDenied); }

size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

std::string folderOf(const std::string& path) {
  const size_t slash = lastSeparator(path);
  return slash == std::string::npos ? std::string(".\\") : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
  const size_t slash = lastSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  bool close() {
    if (!valid()) return true;
    const bool ok = CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

// Six letters or digits, different on every call of this process.
std::string temporarySuffix() {
  static uint64_t counter = 0;
  uint64_t v =
      (uint64_t{GetCurrentProcessId()} << 32) ^ GetTickCount64() ^ (++counter * 0x9E3779B97F4A7C15ull);
  constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string s = ".";
  for (int i = 0; i < 6; ++i) {
    s += kLetters[v % 62];
    v = v / 62 + counter * 7919;
  }
  return s;
}

// A file may be made in the folder: the only sure test on Windows is to make one.
bool folderWritable(const std::string& dir) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string probe = dir + kSettingsFileName.data() + temporarySuffix();
    HANDLE h = CreateFileW(widen(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

bool isTemporaryName(std::string_view name, std::string_view fileName) {
  if (name.size() != fileName.size() + kSuffix || name.substr(0, fileName.size()) != fileName ||
      name[fileName.size()] != '.')
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(fileName.size()) + 1, name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

int64_t fileTimeSeconds(const FILETIME& t) {
  const uint64_t ticks = (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
  return static_cast<int64_t>(ticks / 10000000);
}

bool writeAll(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!WriteFile(h, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

std::string userConfigHome() {
  // Through the wide call: the 8-bit environment holds the folder in the code page, with '?'
  // for what it cannot hold.
  const wchar_t* appData = _wgetenv(L"APPDATA");
  return appData ? narrow(appData) : std::string();
}

std::string settingsPathFor(const std::string& programDir, const std::string& configHome) {
  std::string local = programDir + std::string(kSettingsFileName);
  if (configHome.empty() || regularFileExists(local) || folderWritable(programDir)) return local;
  std::string folder = configHome;
  if (folder.back() != '/' && folder.back() != '\\') folder += '\\';
  return folder + std::string(kConfigFolder) + std::string(kSettingsFileName);
}

namespace {

// A path on this machine: no share of another (\\server\share, a mapped network drive) and
// no device namespace. Asking whether such a file exists would already go to the network.
bool isLocalPath(const std::string& path) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() >= 2 && separator(path[0]) && separator(path[1])) return false;
  if (path.size() >= 2 && path[1] == ':') {
    const wchar_t root[] = {static_cast<wchar_t>(static_cast<unsigned char>(path[0])), L':', L'\\', L'\0'};
    return GetDriveTypeW(root) != DRIVE_REMOTE;
  }
  return true;
}

}  // namespace

// The lists keep only entries this is true of: a network path never gets as far as a player
// or a picture reader.
bool regularFileExists(const std::string& path) {
  if (!isLocalPath(path)) return false;
  const DWORD a = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(widen(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool settingsFileMissing(const std::string& path) {
  if (GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD e = GetLastError();
  return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND;
}

std::string readSettingsBytes(const std::string& path) {
  Handle h(CreateFileW(widen(path).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) accessDenied();
  // Only a disk file is read: a pipe or a device in its place could hold the program.
  LARGE_INTEGER size{};
  if (GetFileType(h.get()) != FILE_TYPE_DISK || !GetFileSizeEx(h.get(), &size) ||
      size.QuadPart > kMaxSettingsFileBytes)
    accessDenied();
  std::string bytes;
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h.get(), buffer, sizeof buffer, &n, nullptr)) accessDenied();
    if (n == 0) break;
    bytes.append(buffer, n);
    // A file that grows while it is read is held to the same bound.
    if (static_cast<int64_t>(bytes.size()) > kMaxSettingsFileBytes) accessDenied();
  }
  return bytes;
}

size_t removeStaleTemporaries(const std::string& path) {
  const std::string folder = folderOf(path);
  const std::string fileName = nameOf(path);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(widen(folder + fileName + ".*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const int64_t staleBefore = fileTimeSeconds(now) - kStaleSeconds;
  size_t removed = 0;
  do {
    const std::string name = narrow(found.cFileName);
    if (!isTemporaryName(name, fileName)) continue;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    if (fileTimeSeconds(found.ftLastWriteTime) >= staleBefore) continue;
    if (DeleteFileW(widen(folder + name).c_str())) ++removed;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return removed;
}

void writeSettingsBytes(const std::string& path, std::string_view bytes) {
  const std::string dir = folderOf(path);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The move below would replace a file the user made read-only.
  const DWORD attributes = GetFileAttributesW(widen(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    accessDenied();
  std::string temp;
  HANDLE raw = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && raw == INVALID_HANDLE_VALUE; ++attempt) {
    temp = path + temporarySuffix();
    raw = CreateFileW(widen(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
    if (raw == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  Handle h(raw);
  if (!h.valid()) accessDenied();
  const bool written = writeAll(h.get(), bytes) && FlushFileBuffers(h.get());
  if (!h.close() || !written ||
      !MoveFileExW(widen(temp).c_str(), widen(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(widen(temp).c_str());
    accessDenied();
  }
}

namespace {

// The program's text is UTF-8; the file's code page is the system's ANSI code page.
class AnsiCodec : public TextCodec {
 public:
  std::string fromCodePage(std::string_view bytes) const override { return narrow(toWide(CP_ACP, 0, bytes)); }

  std::optional<std::string> toCodePage(std::string_view text) const override {
    // A system whose code page is UTF-8 holds every character.
    if (GetACP() == CP_UTF8) return std::string(text);
    const std::wstring wide = toWide(CP_UTF8, MB_ERR_INVALID_CHARS, text);
    if (wide.empty() != text.empty()) return std::nullopt;
    BOOL defaulted = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                      static_cast<int>(wide.size()), nullptr, 0, nullptr, &defaulted);
    if (defaulted || (n == 0 && !wide.empty())) return std::nullopt;
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        bytes.data(), n, nullptr, &defaulted);
    // Only bytes that read back as the same characters count: no look-alike stands in.
    if (defaulted || toWide(CP_ACP, 0, bytes) != wide) return std::nullopt;
    return bytes;
  }

  // A damaged sequence becomes U+FFFD, as the wide calls would take it.
  std::string fromUtf8(std::string_view utf8) const override { return narrow(toWide(CP_UTF8, 0, utf8)); }
  std::string toUtf8(std::string_view text) const override { return std::string(text); }

 private:
  static std::wstring toWide(UINT codePage, DWORD flags, std::string_view bytes) {
    if (bytes.empty()) return {};
    const int n =
        MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(std::max(n, 0)), L'\0');
    if (n > 0)
      MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    return wide;
  }
};

}  // namespace

const TextCodec& systemTextCodec() {
  static const AnsiCodec codec;
  return codec;
}

}  // namespace veltra
