// Program entry of the Windows screen saver: /s the saver, /c (or nothing) the settings
// dialog, /p HWND the preview inside Windows' screen-saver settings; any other argument ends
// the program at once.
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/run_mode.h"
#include "app/saver_target.h"
#include "app/win32/win32_dialog.h"
#include "app/win32/win32_saver.h"

using namespace veltra;

namespace {

std::string programFolder() {
  char path[MAX_PATH * 4] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir(path, n < sizeof path ? n : 0);
  const size_t slash = dir.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".\\") : dir.substr(0, slash + 1);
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
  CreateMutexA(nullptr, FALSE, "Local\\Veltra Tarnith single instance");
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
