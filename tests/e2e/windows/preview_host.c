/* A stand-in for Windows' screen-saver settings in the /p test: a window of its own, the
   saver started with "/p HWND" to draw into it, and the window destroyed once the file named
   by the second argument appears (at most after 30 s). Prints the child windows it holds
   then ("child CLASS WxH of another process"), and the size of its own inside. Exits 0 when
   the saver then ended within 5 s, 1 when it did not, 2 when it could not be started. */
#include <stdio.h>
#include <windows.h>

static const char* stopFile;

static BOOL CALLBACK printChild(HWND child, LPARAM self) {
  char name[64] = "";
  RECT r;
  DWORD pid = 0;
  GetClassNameA(child, name, sizeof name);
  GetClientRect(child, &r);
  GetWindowThreadProcessId(child, &pid);
  printf("child %s %ldx%ld%s\n", name, r.right, r.bottom,
         pid != GetCurrentProcessId() ? " of another process" : "");
  (void)self;
  return TRUE;
}

static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    static int ticks;
    if (GetFileAttributesA(stopFile) != INVALID_FILE_ATTRIBUTES || ++ticks > 300) {
      RECT r;
      GetClientRect(hwnd, &r);
      printf("inside %ldx%ld\n", r.right, r.bottom);
      EnumChildWindows(hwnd, printChild, 0);
      fflush(stdout);
      DestroyWindow(hwnd);
    }
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  stopFile = argv[2];
  WNDCLASSA wc = {0};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(NULL);
  wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
  wc.lpszClassName = "PreviewHost";
  RegisterClassA(&wc);
  HWND hwnd =
      CreateWindowExA(0, "PreviewHost", "Preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                      0, 400, 300, NULL, NULL, wc.hInstance, NULL);
  if (!hwnd) return 2;
  SetTimer(hwnd, 1, 100, NULL);
  char command[2048];
  snprintf(command, sizeof command, "\"%s\" /p %lu", argv[1], (unsigned long)(ULONG_PTR)hwnd);
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  if (!CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) return 2;
  MSG m;
  while (GetMessageA(&m, NULL, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  const DWORD waited = WaitForSingleObject(pi.hProcess, 5000);
  printf(waited == WAIT_OBJECT_0 ? "saver ended\n" : "saver still running\n");
  fflush(stdout);
  return waited == WAIT_OBJECT_0 ? 0 : 1;
}
