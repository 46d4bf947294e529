#include "dialog/win32/win32_dialog_services.h"

#include <commdlg.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "dialog/builtin_pictures.h"
#include "host/bitmap.h"
#include "host/font.h"
#include "host/win32/dib.h"
#include "host/win32/wide.h"

namespace veltra {

namespace {

// Both are R + 256 G + 65536 B.
COLORREF colorRefOf(Color c) { return static_cast<COLORREF>(c & 0xFFFFFF); }

// The filters as GetOpenFileName takes them: pairs of NUL-ended texts, a NUL at the end.
std::wstring filterText(FileDialogKind kind) {
  static const char* const kPictures[] = {"All images",
                                          "*.bmp;*.jpg;*.jpeg;*.jpe;*.jfif;*.png",
                                          "Bitmaps (*.bmp)",
                                          "*.bmp",
                                          "JPeg (*.jpg;*.jpeg;*.jpe;*.jfif)",
                                          "*.jpg;*.jpeg;*.jpe;*.jfif",
                                          "PNG (*.png)",
                                          "*.png",
                                          "All files (*.*)",
                                          "*.*"};
  static const char* const kMusic[] = {"Audio files",
                                       "*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff;*.wma;*.mp3",
                                       "MPEG audio files (*.mp3;*.mp2;*.mp1)",
                                       "*.mp3;*.mp2;*.mp1",
                                       "Windows Media Files (*.asf;*.wm;*.wma;*.wmv)",
                                       "*.asf;*.wm;*.wma;*.wmv",
                                       "Video files (*.avi;*.wmv)",
                                       "*.avi;*.wmv",
                                       "Film files (MPEG)",
                                       "*.mpeg;*.mpg;*.m1v;*.mp2;*.mpa;*.mpe",
                                       "All files (*.*)",
                                       "*.*"};
  std::wstring text;
  if (kind == FileDialogKind::Pictures)
    for (const char* part : kPictures) text.append(widen(part)).push_back(L'\0');
  else
    for (const char* part : kMusic) text.append(widen(part)).push_back(L'\0');
  text.push_back(L'\0');
  return text;
}

// A multi-selection answer: one full path, or the folder followed by the names.
std::vector<std::string> chosenFiles(const wchar_t* buffer) {
  std::vector<std::string> parts;
  for (const wchar_t* p = buffer; *p; p += std::wcslen(p) + 1) parts.push_back(narrow(p));
  if (parts.size() <= 1) return parts;
  std::string folder = parts.front();
  if (folder.back() != '\\') folder += '\\';
  std::vector<std::string> files;
  for (size_t i = 1; i < parts.size(); ++i) files.push_back(folder + parts[i]);
  return files;
}

LRESULT CALLBACK aboutProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Bitmap picture;
      drawAboutPicture(picture);
      putBitmap(dc, 0, 0, picture);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE || wParam == VK_RETURN) DestroyWindow(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// Whether the system lists a face of this name, as the font dialog's list does.
bool faceListed(const std::wstring& face) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  HDC dc = GetDC(nullptr);
  const int listed = EnumFontFamiliesExW(
      dc, &lf, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM) -> int { return 0; }, 0, 0);
  ReleaseDC(nullptr, dc);
  // The callback's 0 ends the walk at the first face found; none found leaves the default 1.
  return listed == 0;
}

// The face the font dialog opens on: the font's own when the system has it, else the face
// the system draws it with (a classic name it substitutes). A face not in the dialog's list
// would leave the dialog on its first entry.
std::wstring dialogFace(const std::string& name) {
  const std::wstring own = widen(name);
  if (faceListed(own)) return own;
  return widen(FontEngine::instance().resolveFamily(name));
}

}  // namespace

bool Win32DialogServices::executeColorDialog(Color& color) {
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = owner_;
  cc.rgbResult = colorRefOf(color);
  cc.lpCustColors = custom_;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorW(&cc)) return false;
  color = static_cast<Color>(cc.rgbResult & 0xFFFFFF);
  return true;
}

bool Win32DialogServices::executeFontDialog(Font& font) {
  LOGFONTW lf{};
  lf.lfHeight = font.height;
  lf.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = font.italic();
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, dialogFace(font.name).c_str(), LF_FACESIZE);
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = owner_;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  if (!ChooseFontW(&cf)) return false;
  font.name = narrow(lf.lfFaceName);
  // The classic dialogs give the characters' height, as a negative number.
  font.height = -std::abs(lf.lfHeight == 0 ? cf.iPointSize * 96 / 720 : lf.lfHeight);
  font.style = static_cast<uint8_t>((lf.lfWeight >= FW_BOLD ? kBold : 0) | (lf.lfItalic ? kItalic : 0));
  return true;
}

void Win32DialogServices::executeOpenDialog(FileDialogKind kind, FileDialogState& dialog) {
  // Room for a good many names at once; a bigger choice fails and changes nothing.
  std::vector<wchar_t> buffer(1 << 20, L'\0');
  const std::wstring filters = filterText(kind);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner_;
  ofn.lpstrFilter = filters.c_str();
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&ofn)) return;
  std::vector<std::string> files = chosenFiles(buffer.data());
  if (files.empty()) return;
  dialog.fileName = files.front();
  dialog.files = std::move(files);
}

void Win32DialogServices::showAboutBox() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = aboutProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = L"VeltraTarnithAbout";
    RegisterClassW(&wc);
    registered = true;
  }
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_POPUP;
  RECT r{0, 0, kAboutPictureWidth, kAboutPictureHeight};
  AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
  const int w = r.right - r.left, h = r.bottom - r.top;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  HWND box = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, L"VeltraTarnithAbout", L"About", style,
                             (work.left + work.right - w) / 2, (work.top + work.bottom - h) / 2, w, h, owner_,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!box) return;
  // Modal: the settings window takes nothing until the box is closed.
  EnableWindow(owner_, FALSE);
  ShowWindow(box, SW_SHOW);
  MSG m;
  while (IsWindow(box) && GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  EnableWindow(owner_, TRUE);
  SetForegroundWindow(owner_);
}

}  // namespace veltra
