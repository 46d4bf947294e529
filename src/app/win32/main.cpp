// Program entry of the Windows screen saver: /s the saver, /c (or nothing) the settings
// dialog, /p HWND the preview inside Windows' screen-saver settings; any other argument ends
// the program at once.
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/run_mode.h"
#include "app/saver_target.h"
#include "app/win32/win32_dialog.h"
#include "app/win32/win32_saver.h"
#include "host/win32/wide.h"

using namespace veltra;

namespace {

// In UTF-8, through the wide call: a folder named outside the ANSI code page would come back
// with '?' in it, and the settings file beside the program would never be found.
std::string programFolder() {
  std::vector<wchar_t> path(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  const std::string file = n < path.size() ? narrow(std::wstring_view(path.data(), n)) : std::string();
  const size_t slash = file.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".\\") : file.substr(0, slash + 1);
}

// The preview's window: "/p 1234" as Windows passes it, or "/p:1234".
std::optional<HWND> previewParent(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first.size() < 2 || (first[1] != 'p' && first[1] != 'P')) return std::nullopt;
  const std::string id = first.size() > 3 && first[2] == ':' ? first.substr(3) : (argc > 2 ? argv[2] : "");
  const std::optional<uint32_t> value = parseWindowId(id);
  if (!value) return std::nullopt;
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(*value));
}

// One saver or dialog at a time; the mutex goes with the process, however it ends.
bool anotherInstanceRuns() {
  CreateMutexW(nullptr, FALSE, L"Local\\Veltra Tarnith single instance");
  return GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const int argc = __argc;
  char** argv = __argv;
  const std::string programDir = programFolder();
  if (const std::optional<HWND> parent = previewParent(argc, argv))
    return runWin32Preview(programDir, *parent);
  const RunMode mode = decideRunMode(argc, argv);
  if (mode == RunMode::Exit) return 0;
  if (anotherInstanceRuns()) return 0;
  if (mode == RunMode::Saver) return runWin32Saver(programDir);
  return runWin32Dialog(programDir);
}
