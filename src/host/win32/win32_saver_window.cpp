#include "host/win32/win32_saver_window.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "host/win32/dib.h"
#include "host/win32/wide.h"

namespace veltra {

namespace {

constexpr const char* kClassName = "VeltraTarnithSaver";

// The key that answered a box is let go after the box is gone: its release, and anything
// else typed into the box, is no input to the saver. Waits (a little) for the keys to be up,
// then drops the keyboard messages queued meanwhile.
void dropBoxKeys() {
  constexpr int kWaitMs = 500;
  const ULONGLONG end = GetTickCount64() + kWaitMs;
  for (;;) {
    bool held = false;
    for (int key = 1; key < 255 && !held; ++key) held = GetAsyncKeyState(key) & 0x8000;
    if (!held || GetTickCount64() >= end) break;
    Sleep(10);
  }
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
}

}  // namespace

Win32SaverWindow::Win32SaverWindow(Rect area, HWND parent) : area_(area), parent_(parent) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(1));
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
    registered = true;
  }
  const DWORD style = parent_ ? WS_CHILD : WS_POPUP;
  const DWORD exStyle = parent_ ? 0 : WS_EX_TOPMOST;
  hwnd_ = CreateWindowExA(exStyle, kClassName, kApplicationTitle, style | WS_CLIPCHILDREN, area_.x, area_.y,
                          area_.width, area_.height, parent_, nullptr, GetModuleHandleA(nullptr), this);
}

Win32SaverWindow::~Win32SaverWindow() {
  if (hwnd_) {
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  for (auto& [pixels, section] : sections_) DeleteObject(section);
}

void Win32SaverWindow::attach(Bitmap& surface, MessageSink& input) {
  surface_ = &surface;
  input_ = &input;
}

void Win32SaverWindow::show() {
  if (!hwnd_) return;
  const bool activate = activateOnShow_;
  ShowWindow(hwnd_, activate ? SW_SHOW : SW_SHOWNOACTIVATE);
  if (activate) {
    SetForegroundWindow(hwnd_);
    SetFocus(hwnd_);
  }
  UpdateWindow(hwnd_);
}

void Win32SaverWindow::fitTo(int width, int height) {
  area_.width = width;
  area_.height = height;
  if (hwnd_) MoveWindow(hwnd_, 0, 0, width, height, FALSE);
}

LRESULT CALLBACK Win32SaverWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    // CreateWindowEx has not returned yet: the handle is known from here on.
    static_cast<Win32SaverWindow*>(cs->lpCreateParams)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<Win32SaverWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

LRESULT Win32SaverWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd_, &ps);
      EndPaint(hwnd_, &ps);
      invalidate();  // the whole surface goes at the next flush
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR:
      if (embedded()) break;
      SetCursor(nullptr);
      return TRUE;
    case WM_SYSCOMMAND:
      // No second saver over this one, and no monitor power-down menu of ours.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) return 0;
      break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE: {
      // Sent, not posted: the loop never takes them from the queue, so they reach the input
      // watch from here. Only a loss counts; a box of our own takes the activation too.
      const bool lost = message == WM_ACTIVATE ? LOWORD(wParam) == WA_INACTIVE : wParam == FALSE;
      if (lost && watchActivation_ && !inBox_ && input_ && !closed_)
        input_->message({message, static_cast<uint32_t>(lParam)});
      break;
    }
    case WM_CLOSE:
      if (input_ && !closed_) input_->message({msg::kClose, 0});
      closeWindow(0);
      return 0;
    case WM_DESTROY:
      hwnd_ = nullptr;
      if (!closed_) {
        // Taken away from outside (the preview's parent went): end as a close does.
        closed_ = true;
        if (onClose) onClose(0);
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd_, message, wParam, lParam);
}

Message Win32SaverWindow::toMessage(const MSG& m) const {
  Message out{m.message, static_cast<uint32_t>(m.lParam)};
  if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST && m.message != WM_MOUSEWHEEL) {
    POINT p{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
    ClientToScreen(m.hwnd, &p);
    out.lParam = msg::pointParam(p.x, p.y);
  }
  return out;
}

Point Win32SaverWindow::cursorPos() {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

void Win32SaverWindow::hideCursor() {
  if (!embedded()) ShowCursor(FALSE);
}

void Win32SaverWindow::makeSaverWindow(Color) { invalidate(); }

void Win32SaverWindow::invalidate() {
  dirtyAll_ = true;
  dirty_.clear();
}

void Win32SaverWindow::invalidateRects(const std::vector<Rect>& rects) {
  if (dirtyAll_) return;
  dirty_.insert(dirty_.end(), rects.begin(), rects.end());
}

// The rows of `r` as a top-down DIB of their own: no bottom-up origin to get wrong. Only the
// pixels inside `clip` (client coordinates) are copied, when there is one.
void Win32SaverWindow::put(const Rect& r, HRGN clip) {
  const Rect c = clippedTo(r, {surface_->width(), surface_->height()});
  if (c.empty()) return;
  const BITMAPINFO bi = topDownDib(surface_->width(), c.height);
  HDC dc = GetDC(hwnd_);
  if (clip) SelectClipRgn(dc, clip);  // the DC takes a copy
  SetDIBitsToDevice(dc, c.x, c.y, static_cast<DWORD>(c.width), static_cast<DWORD>(c.height), c.x, 0, 0,
                    static_cast<UINT>(c.height), surface_->row(c.y), &bi, DIB_RGB_COLORS);
  if (clip) SelectClipRgn(dc, nullptr);
  ReleaseDC(hwnd_, dc);
}

// The changed rectangles go as one copy of their bounding box clipped to them: one call
// instead of one per rectangle, and only the changed pixels are copied.
void Win32SaverWindow::putClipped(const std::vector<Rect>& rects) {
  std::vector<char> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* region = reinterpret_cast<RGNDATA*>(data.data());
  RECT* out = reinterpret_cast<RECT*>(region->Buffer);
  RECT bounds{surface_->width(), surface_->height(), 0, 0};
  DWORD count = 0;
  for (const Rect& raw : rects) {
    const Rect r = clippedTo(raw, {surface_->width(), surface_->height()});
    if (r.empty()) continue;
    const RECT c{r.x, r.y, r.x + r.width, r.y + r.height};
    out[count++] = c;
    bounds = {std::min(bounds.left, c.left), std::min(bounds.top, c.top), std::max(bounds.right, c.right),
              std::max(bounds.bottom, c.bottom)};
  }
  if (count == 0) return;
  region->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, count, 0, bounds};
  HRGN clip =
      ExtCreateRegion(nullptr, static_cast<DWORD>(sizeof(RGNDATAHEADER) + count * sizeof(RECT)), region);
  // Without a region the box goes whole: more pixels, the same picture.
  put({bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top}, clip);
  if (clip) DeleteObject(clip);
}

void Win32SaverWindow::flush() {
  if (!surface_ || !hwnd_ || closed_) return;
  if (dirtyAll_) {
    put({0, 0, surface_->width(), surface_->height()});
  } else if (!dirty_.empty()) {
    putClipped(dirty_);
  }
  dirtyAll_ = false;
  dirty_.clear();
  GdiFlush();
}

void Win32SaverWindow::present(const Bitmap&) {
  invalidate();
  flush();
}

// The window's monitor's dots an inch over 96. GetDpiForWindow (Windows 10 1607 and later)
// follows the monitor for a per-monitor aware program and says 96 for an unaware one; before
// it, the system's dots an inch.
double Win32SaverWindow::scale() const {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  static const auto forWindow = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  UINT dpi = forWindow && hwnd_ ? forWindow(hwnd_) : 0;
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    dpi = static_cast<UINT>(std::max(GetDeviceCaps(screen, LOGPIXELSY), 0));
    ReleaseDC(nullptr, screen);
  }
  return dpi > 0 ? dpi / 96.0 : 1;
}

void Win32SaverWindow::information(const std::string& text) {
  inBox_ = true;
  MessageBoxW(hwnd_, widen(text).c_str(), L"Information", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
  dropBoxKeys();
  inBox_ = false;
}

void Win32SaverWindow::error(const std::string& text) {
  inBox_ = true;
  // A file's name in the text keeps every character.
  MessageBoxW(hwnd_, widen(text).c_str(), widen(kApplicationTitle).c_str(),
              MB_OK | MB_ICONERROR | MB_TOPMOST);
  dropBoxKeys();
  inBox_ = false;
  if (hwnd_ && !closed_) SetForegroundWindow(hwnd_);
}

void Win32SaverWindow::destroyWindow() {
  if (closed_) return;
  closed_ = true;
  if (hwnd_) {
    HWND h = hwnd_;
    hwnd_ = nullptr;
    SetWindowLongPtrA(h, GWLP_USERDATA, 0);
    DestroyWindow(h);
  }
}

void Win32SaverWindow::terminate() {
  // A preview with nothing to show keeps its window until its host closes it.
  if (keepScreenOnTerminate) return;
  std::fflush(nullptr);
  ExitProcess(0);
}

// A DIB section of rows 1024 pixels wide: its rows follow each other with no gap, so it is
// one block of at least `count` pixels whatever the surface's own width.
Pixel* Win32SaverWindow::allocate(size_t count) {
  constexpr size_t kRow = 1024;
  const size_t rows = (count + kRow - 1) / kRow;
  if (rows == 0 || rows > static_cast<size_t>(LONG_MAX)) throw std::bad_alloc();
  const BITMAPINFO bi = topDownDib(static_cast<int>(kRow), static_cast<int>(rows));
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    throw std::bad_alloc();
  }
  auto* pixels = static_cast<Pixel*>(bits);
  sections_[pixels] = section;
  return pixels;
}

void Win32SaverWindow::release(Pixel* pixels) {
  const auto it = sections_.find(pixels);
  if (it == sections_.end()) return;
  GdiFlush();
  DeleteObject(it->second);
  sections_.erase(it);
}

}  // namespace veltra
