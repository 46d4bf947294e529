#pragma once
// The settings dialog's native window on Windows: the view of the dialog model.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dialog/dialog_controls.h"
#include "host/win32/wide.h"
#include "host/window_services.h"

namespace veltra {

class DialogModel;

// The settings window: WindowServices for the window that holds the dialog, and the view of
// the dialog model's controls.
class Win32DialogWindow : public WindowServices {
 public:
  // The model is attached once made: its window needs this one as its services first.
  void attach(DialogModel& model) { model_ = &model; }
  ~Win32DialogWindow() override {
    deleteFonts();
    for (auto& [id, brush] : swatchBrushes_) DeleteObject(brush);
  }

  bool create();
  std::function<void()> onClose;
  HWND hwnd() const { return hwnd_; }

  // WindowServices.
  Size screenSize() override { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }
  Point cursorPos() override {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
  }
  void hideCursor() override {}
  void makeSaverWindow(Color) override {}
  void invalidate() override {}
  void present(const Bitmap&) override {}
  void informationBox(const std::string& text) override {
    MessageBoxW(hwnd_, widen(text).c_str(), L"Information", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
  }
  void errorBox(const std::string& text) override {
    MessageBoxW(hwnd_, widen(text).c_str(), widen(kApplicationTitle).c_str(),
                MB_OK | MB_ICONERROR | MB_TOPMOST);
  }
  // The dialog never holds what it shows.
  void closeWindow(int /*holdMs*/) override {
    if (closed_) return;
    closed_ = true;
    if (hwnd_) DestroyWindow(hwnd_);
    if (onClose) onClose();
  }
  void terminate() override { ExitProcess(0); }

  // Brings every control up to date with the model.
  void sync();

  // The dots an inch the layout is drawn for: 96 draws it exactly at its own sizes; more scales
  // every place, size, font and mark by dpi / 96 (the window follows its monitor's).
  UINT dpi() const { return dpi_; }
  int scaled(int v) const { return MulDiv(v, static_cast<int>(dpi_), 96); }
  RECT scaled(const RECT& r) const {
    return {scaled(r.left), scaled(r.top), scaled(r.right), scaled(r.bottom)};
  }

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR self);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void build();
  // Runs a handler of the model as every handler runs, then shows what it changed.
  void run(const std::function<void()>& handler);
  HWND add(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, const Control* control,
           std::function<void()> onCommand = {}, HFONT font = nullptr);
  void syncList(HWND list, const ListBox& model, uint64_t& revision);
  void syncGlyphs();
  // The custom text as the user left it in its field.
  void glyphsTextEdited();
  // Every control, font and the window itself at this many dots an inch; the window's
  // top-left corner stays at `left`, `top`.
  void applyDpi(UINT dpi, int left, int top);
  void createFonts();
  void deleteFonts();
  // The window's outer size for the layout's client area at the current DPI.
  SIZE outerSize() const;
  // The control's hint, shown when the pointer rests on it.
  HWND hint(HWND control, const char* text);

  DialogModel* model_ = nullptr;
  HWND hwnd_ = nullptr;
  HWND tips_ = nullptr;
  HFONT font_ = nullptr, captionFont_ = nullptr, boldFont_ = nullptr;
  UINT dpi_ = 96;
  enum class FontKind { Window, Caption, Bold };
  // Each control's place in the layout at 96 dots an inch, and its font.
  struct Placed {
    HWND child;
    RECT design;
    FontKind font;
    // A drop-down list's open list below its place (0: none); its closed height is the place's.
    int dropHeight = 0;
  };
  // Puts a control at its place in the layout, scaled, in its font.
  void place(const Placed& p);
  std::vector<Placed> layout_;
  static constexpr int kFirstId = 100;
  int nextId_ = kFirstId;
  std::vector<std::pair<HWND, const Control*>> bindings_;
  std::map<int, std::function<void()>> commands_;
  std::map<HWND, std::function<void()>> trackChanges_;
  std::map<int, HBRUSH> swatchBrushes_;
  std::map<int, const Shape*> swatches_;
  HWND screenRadio_ = nullptr, showRadio_ = nullptr, solid_ = nullptr, muzon_ = nullptr, autoFont_ = nullptr;
  HWND fitPictures_ = nullptr;
  HWND glyphSet_ = nullptr, glyphsMirrored_ = nullptr, glyphsText_ = nullptr;
  // The glyph set's hint as its tip shows it.
  std::string glyphSetHint_;
  // Set while sync puts the model's text into the field: that change is no edit of the user's.
  bool syncingText_ = false;
  HWND intensity_ = nullptr, xtensity_ = nullptr, speed_ = nullptr;
  HWND pictures_ = nullptr, music_ = nullptr, defaultButton_ = nullptr;
  uint64_t picturesRevision_ = ~uint64_t{0}, musicRevision_ = ~uint64_t{0};
  RECT preview_{5, 5, 405, 309};
  RECT about1_{598, 416, 626, 441};
  RECT about2_{597, 415, 627, 442};
  bool closed_ = false;
};

}  // namespace veltra
