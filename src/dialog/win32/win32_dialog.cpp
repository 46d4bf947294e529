// The settings dialog on Windows: a native window with common controls at the dialog's
// geometry, mirroring the portable dialog model the way the Qt view does. The controls show
// the model's state; the user's actions go to the model's handlers, then every control is
// brought up to date again.
#include "dialog/win32/win32_dialog_window.h"

// After windows.h, which it builds on.
#include <commctrl.h>

#include "dialog/builtin_pictures.h"
#include "dialog/dialog_model.h"
#include "host/win32/dib.h"
#include "host/win32/wide.h"

namespace veltra {

namespace {

// Registration and CreateWindowExW in create() must use the same name, so both take it from here.
constexpr const wchar_t* kDialogClass = L"VeltraTarnithDialog";

// The about pictures over the window's face: their key colour shows the window through.
void putKeyed(HDC dc, const RECT& to, Bitmap& bitmap, COLORREF face) {
  // The key pixels are overwritten in the bitmap itself, so the caller hands in a picture it can
  // spare; WM_PAINT draws a fresh one each time.
  Canvas& c = bitmap.canvas();
  for (int row = 0; row < bitmap.height(); ++row)
    for (int col = 0; col < bitmap.width(); ++col)
      if (c.pixel(col, row) == kTransparentKey) c.setPixel(col, row, static_cast<Color>(face));
  putBitmapScaled(dc, to, bitmap);
}

// Functions of Windows 10 (1607 on), looked up so the program still starts on Windows 7.
template <typename Fn>
Fn user32Function(const char* name) {
  // The result is null when the running user32.dll lacks the function, so a caller has to test it
  // before the call. The step through void* keeps compilers from warning about a cast between
  // unrelated function types.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// The window's dots an inch, or the system's before there is a window (or before Windows 10).
UINT dpiOf(HWND hwnd) {
  // Looked up once and kept, since the exports of user32.dll do not change while the program runs.
  static const auto forWindow = user32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  // With a null window, as in create() before the window exists, this is skipped and the screen's
  // own value below is used.
  if (hwnd && forWindow) return forWindow(hwnd);
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// The window's frame and title bar as they are drawn at that DPI.
void adjustForDpi(RECT& r, DWORD style, DWORD exStyle, UINT dpi) {
  static const auto forDpi =
      user32Function<BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  // The older call serves both when the newer one is missing and when it fails; it leaves the DPI
  // out of account, so the frame may then differ a little from the drawn one.
  if (!forDpi || !forDpi(&r, style, FALSE, exStyle, dpi)) AdjustWindowRectEx(&r, style, FALSE, exStyle);
}

// A single fixed border whose title bar has only the close box; on top of all others.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER;
constexpr DWORD kExStyle = WS_EX_TOPMOST;

// A drop-down list sizes its closed part by its font: its selection field is set so that the
// whole is as tall as its place. The frame around the field differs between themes and
// systems (wine counts two pixels more than it reports), so the height is measured after each
// try and the field corrected by what is left over.
void fitClosedHeight(HWND combo, int height) {
  // Item -1 stands for the selection field, not a row of the open list. An error gives -1 here,
  // and the loop is then not entered.
  auto field = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  for (int tries = 0; tries < 3 && field > 0; ++tries) {
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    RECT r{};
    GetWindowRect(combo, &r);
    const int over = (r.bottom - r.top) - height;
    if (over == 0) return;
    // For a wanted height of 18, a field of 15 that measures 23 in all is 5 over; the next try
    // sets 10, measures 18 and returns. A combo that came out too short has a negative difference,
    // which makes the field grow.
    field -= over;
  }
}

// The window's text without its terminating NUL. The buffer has one place more than the text
// because GetWindowTextW writes the NUL too; the resize then cuts it to the count actually copied.
// For "abc" that is 4 places, then 3; for an empty field 1, then 0.
std::wstring windowText(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Right and bottom edges lie outside, as usual for a RECT: with left 10 and right 20, x from 10 to
// 19 is a hit.
bool inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

// The usual way from a user's action to the model. The handler changes the model and leaves the
// native controls alone; sync() then copies the new state into them. A handler that closes the
// window is fine here, since sync() returns at once when the window is gone or closed.
void Win32DialogWindow::run(const std::function<void()>& handler) {
  model_->guarded(handler);
  sync();
}

// Makes the window, its fonts, the tooltip window and the controls, in that order, since each step
// uses the ones before it. Returns false when the window itself can't be made. The controls are
// created without WS_VISIBLE, so they stay hidden until the first sync() shows them.
bool Win32DialogWindow::create() {
  static bool registered = false;
  // A window class belongs to the process, so a second dialog reuses the first one's registration.
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kDialogClass;
    RegisterClassW(&wc);
    registered = true;
  }
  // Sized for the system's DPI first, then for the monitor the window is on.
  dpi_ = dpiOf(nullptr);
  // Needs dpi_ set, as outerSize() measures the frame at that DPI. The size also serves to centre
  // the window on the primary screen.
  const SIZE size = outerSize();
  // A window of the wide calls, so its lists show every file name as it is.
  hwnd_ = CreateWindowExW(kExStyle, kDialogClass, widen(kWindowCaption).c_str(), kStyle,
                          (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2,
                          (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2, size.cx, size.cy, nullptr, nullptr,
                          GetModuleHandleW(nullptr), this);
  if (!hwnd_) return false;
  // The window may have opened on a monitor whose DPI differs from the system's; fonts and
  // controls are made for the window's own value.
  dpi_ = dpiOf(hwnd_);
  createFonts();
  // Has to exist before build(), where hint() registers the tips in it. If it can't be made,
  // hint() does nothing and the dialog works without tips.
  tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  build();
  // Skipped when the window is at 96 dots an inch and its outer width came out as first reckoned.
  // Otherwise everything is laid out again around the same top left corner, so the window is not
  // centred anew.
  if (dpi_ != 96 || outerSize().cx != size.cx) {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    applyDpi(dpi_, r.left, r.top);
  }
  return true;
}

void Win32DialogWindow::createFonts() {
  // Frees what the members still hold, so a repeated call leaks no fonts. applyDpi() empties the
  // members first to keep the old fonts alive past this point.
  deleteFonts();
  // The window's default font and the captions' Courier New, at their heights in pixels of
  // a 96-dots-an-inch screen.
  const auto make = [this](int height, int weight, const wchar_t* face) {
    // A negative height asks for the height of the characters themselves, without the space a font
    // keeps above them; a positive one would give smaller text.
    return CreateFontW(-scaled(height), 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0,
                       face);
  };
  font_ = make(11, FW_NORMAL, L"MS Sans Serif");
  captionFont_ = make(13, FW_NORMAL, L"Courier New");
  boldFont_ = make(13, FW_BOLD, L"Courier New");
}

void Win32DialogWindow::deleteFonts() {
  // Goes through pointers to the members so that each can be reset to null, which makes a second
  // call harmless.
  for (HFONT* f : {&font_, &captionFont_, &boldFont_})
    if (*f) {
      DeleteObject(*f);
      *f = nullptr;
    }
}

// The size of the whole window whose client area holds the dialog at dpi_. The adjustment moves
// the left and top edges below zero, so the size is the difference of the edges and not simply
// right and bottom.
SIZE Win32DialogWindow::outerSize() const {
  RECT r{0, 0, scaled(kDialogClientWidth), scaled(kDialogClientHeight)};
  adjustForDpi(r, kStyle, kExStyle, dpi_);
  return {r.right - r.left, r.bottom - r.top};
}

// Brings the finished window to another DPI: fonts, control places, row heights, then the outer
// size. It works from the unscaled rectangles in layout_, so rounding does not add up when the
// window goes back and forth between monitors.
void Win32DialogWindow::applyDpi(UINT dpi, int left, int top) {
  dpi_ = dpi;
  // The old fonts stay selected in the controls until the new ones replace them.
  const HFONT oldFonts[] = {font_, captionFont_, boldFont_};
  // With the members null, the deleteFonts() inside createFonts() has nothing to free, and the old
  // fonts last until the loop further down.
  font_ = captionFont_ = boldFont_ = nullptr;
  createFonts();
  for (const Placed& p : layout_) place(p);
  // Comes after place(), because a list box takes a row height of its own from a font it is given,
  // which would replace this one.
  for (HWND list : {pictures_, music_}) SendMessageW(list, LB_SETITEMHEIGHT, 0, scaled(13));
  for (HFONT f : oldFonts)
    if (f) DeleteObject(f);
  // Reckoned here rather than taken from Windows' suggestion, so that the client area fits the
  // scaled layout exactly.
  const SIZE size = outerSize();
  SetWindowPos(hwnd_, nullptr, left, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// Puts one control at its scaled place with the current font of its kind. Nothing is redrawn here;
// applyDpi() invalidates the whole window when it is done.
void Win32DialogWindow::place(const Placed& p) {
  const RECT r = scaled(p.design);
  // A drop-down list's window reaches down over its open list.
  MoveWindow(p.child, r.left, r.top, r.right - r.left, r.bottom - r.top + scaled(p.dropHeight), FALSE);
  // The layout stores a kind and not a font handle, as the handles are replaced at every change of
  // DPI.
  const HFONT font = p.font == FontKind::Window ? font_ : p.font == FontKind::Bold ? boldFont_ : captionFont_;
  SendMessageW(p.child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // After the font, since a drop-down list sizes its closed part anew when it gets one. The
  // rectangle's height is the closed height, without the drop part added above.
  if (p.dropHeight > 0) fitClosedHeight(p.child, r.bottom - r.top);
}

// Gives the control a tip and returns the control, so that a call can wrap the one that creates
// it.
HWND Win32DialogWindow::hint(HWND control, const char* text) {
  if (!tips_) return control;
  TOOLINFOW tool{};
  std::wstring wide = widen(text);
  tool.cbSize = sizeof tool;
  // The tool is identified by the control's own window, and the tooltip subclasses that window to
  // see the pointer, so no mouse messages have to be relayed to it.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  // The text only has to last for the call below, because the tooltip keeps a copy of it.
  tool.lpszText = wide.data();
  SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  return control;
}

// Creates one child window and enters it in the tables: layout_ for a change of DPI, bindings_ for
// visible and enabled, commands_ for its action. Coordinates are in pixels of a 96-dots-an-inch
// screen. A null font means the caption font.
HWND Win32DialogWindow::add(const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
                            const Control* control, std::function<void()> onCommand, HFONT font) {
  // The id is the child's number in WM_COMMAND and the key in commands_, and in swatches_ for a
  // colour field. Counting up gives each control its own.
  const int id = nextId_++;
  const RECT design{x, y, x + w, y + h};
  const RECT r = scaled(design);
  HWND child =
      CreateWindowExW(0, widen(cls).c_str(), widen(text).c_str(), WS_CHILD | style, r.left, r.top,
                      r.right - r.left, r.bottom - r.top, hwnd_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (!font) font = captionFont_;
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // The kind is found by comparing handles, so the font passed in has to be one of the three
  // members; another handle would count as Caption.
  const FontKind kind = font == font_       ? FontKind::Window
                        : font == boldFont_ ? FontKind::Bold
                                            : FontKind::Caption;
  layout_.push_back({child, design, kind});
  // A label is bound to the group box it belongs to, and so is hidden and disabled along with it.
  if (control) bindings_.emplace_back(child, control);
  if (onCommand) commands_[id] = std::move(onCommand);
  return child;
}

// Creates the controls and ties each to its part of the model. The lambdas keep references into
// *model_, so the model has to outlive the window. The order of creation is also the order in
// which Tab visits the controls that have WS_TABSTOP; push buttons have none and are passed over.
void Win32DialogWindow::build() {
  DialogControls& d = *model_;
  DialogModel& f = *model_;
  auto button = [&](const char* caption, int x, int y, int w, int h, const Control& control,
                    std::function<void()> handler, bool bold = false) {
    return add(
        "BUTTON", caption, BS_PUSHBUTTON | BS_FLAT, x, y, w, h, &control, [this, handler] { run(handler); },
        bold ? boldFont_ : captionFont_);
  };
  // BS_CHECKBOX, unlike its automatic variant, does not tick itself. The click goes to the model,
  // and sync() shows what the model made of it, so the two can't drift apart.
  auto check = [&](const char* caption, int x, int y, int w, int h, CheckBox& control, HFONT font) {
    return add(
        "BUTTON", caption, BS_CHECKBOX | WS_TABSTOP, x, y, w, h, &control,
        [this, &control] { run([&control] { control.click(); }); }, font);
  };
  // Not the automatic style either: the model decides which radio button is on, and sync() sets
  // both.
  auto radio = [&](const char* caption, int y, int w, RadioButton& control) {
    return add("BUTTON", caption, BS_RADIOBUTTON | WS_TABSTOP, 413, y, w, 17, &control,
               [this, &control] { run([&control] { control.click(); }); });
  };
  // Without LBS_SORT the rows stay in the order of the model's items, which is what lets a row
  // number serve as itemIndex.
  auto list = [&](int y, ListBox& control) {
    HWND l = add("LISTBOX", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT, 413,
                 y, 213, 139, &control, {}, font_);
    // Entered after add() because it needs the list's window. It bypasses run(): the native list
    // already shows the selection, so the model just takes over its number. With no row selected
    // that is -1.
    commands_[GetDlgCtrlID(l)] = [l, &control] {
      control.itemIndex = static_cast<int>(SendMessageW(l, LB_GETCURSEL, 0, 0));
    };
    SendMessageW(l, LB_SETITEMHEIGHT, 0, scaled(13));
    // The list handles keys itself, so Delete and Backspace can be caught only in front of its own
    // window procedure.
    SetWindowSubclass(l, controlProc, 1, reinterpret_cast<DWORD_PTR>(this));
    return l;
  };
  auto group = [&](const char* title, int x, int y, int w, int h, const Control& control) {
    return add("BUTTON", title, BS_GROUPBOX, x, y, w, h, &control);
  };
  auto label = [&](const char* text, int x, int y, int w, int h, const Control& owner) {
    return add("STATIC", text, SS_LEFT, x, y, w, h, &owner);
  };
  auto panel = [&](int x, int y, int w, int h, const Control& control) {
    return add("STATIC", "", SS_SUNKEN, x, y, w, h, &control);
  };
  // x and y are the corner of the surrounding group box; the bar lies 5 right and 19 below it. The
  // one for (5, 309) is thus created at (10, 328).
  auto slider = [&](int x, int y, TrackBar& control) {
    HWND bar =
        add("msctls_trackbar32", "", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, x + 5, y + 19, 150, 26, &control);
    SendMessageW(bar, TBM_SETRANGE, FALSE, MAKELPARAM(TrackBar::kMin, TrackBar::kMax));
    SendMessageW(bar, TBM_SETPAGESIZE, 0, 1);
    // A track bar reports through WM_HSCROLL with its window and not its id, so its action is kept
    // under the window handle, apart from commands_.
    trackChanges_[bar] = [this, bar, &control] {
      const int value = static_cast<int>(SendMessageW(bar, TBM_GETPOS, 0, 0));
      run([&control, value] { control.setPosition(value); });
    };
    return bar;
  };
  auto swatch = [&](int x, int y, Shape& control, std::function<void()> handler) {
    // SS_NOTIFY is what makes a static control report clicks; without it the colour fields would
    // not react.
    HWND s =
        add("STATIC", "", SS_NOTIFY | SS_SUNKEN, x, y, 68, 25, &control, [this, handler] { run(handler); });
    // Marks the control as a colour field: WM_CTLCOLORSTATIC looks here to tell it from a plain
    // label and to find its colour.
    swatches_[GetDlgCtrlID(s)] = &control;
    return s;
  };

  // Group boxes first: the controls inside them lie above them.
  group("intensivity", 5, 309, 161, 67, d.intensivityBox);
  group("colors", 173, 309, 233, 67, d.colorsBox);
  group("speed", 5, 376, 161, 67, d.speedBox);
  group("length of columns", 173, 376, 161, 67, d.xtensivityBox);
  panel(413, 180, 214, 21, d.filesPanel);
  panel(413, 383, 214, 21, d.muzonPanel);
  panel(341, 383, 65, 60, d.fontPanel);

  screenRadio_ = radio("code emulation", 5, 129, d.veltraScreenRadio);
  showRadio_ = radio("slide-show", 22, 108, d.veltraShowRadio);
  fitPictures_ = hint(check("fit the screen", 523, 22, 104, 17, d.fitPictures, font_),
                      "pictures larger than the screen: scaled down to fit it (unticked: at their size)");
  pictures_ = list(40, d.visPicturesBox);
  hint(button("files", 415, 182, 70, 17, d.filesButton, [&f] { f.filesButtonClick(); }), "add files");
  hint(button("delete", 485, 182, 70, 17, d.fileDeleteButton, [&f] { f.fileDeleteButtonClick(); }),
       "delete file");
  hint(button("clear", 555, 182, 70, 17, d.fileClearButton, [&f] { f.fileClearButtonClick(); }),
       "clear slidelist");
  solid_ = hint(check("solid veltra", 413, 202, 161, 17, d.solid, captionFont_), "fullscreen veltra");
  add("STATIC", "", SS_ETCHEDHORZ, 413, 221, 213, 2, &d.Bevel1);
  muzon_ = check("music", 413, 225, 76, 17, d.muzon, captionFont_);
  music_ = list(243, d.visMusicBox);
  hint(button("files", 415, 385, 70, 17, d.muzonFileButton, [&f] { f.muzonFileButtonClick(); }), "add files");
  hint(button("delete", 485, 385, 70, 17, d.muzonDeleteButton, [&f] { f.muzonDeleteButtonClick(); }),
       "delete file");
  hint(button("clear", 555, 385, 70, 17, d.muzonClearButton, [&f] { f.muzonClearButtonClick(); }),
       "clear playlist");
  hint(button(
           "SAVE", 413, 420, 89, 22, d.applyButton, [&f] { f.applyButtonClick(); }, true),
       "save settings");
  defaultButton_ =
      hint(button(
               "DEFAULT", 502, 420, 89, 22, d.defaultButton, [&f] { f.defaultButtonClick(); }, true),
           "default settings");
  // The button doesn't tell its parent about the pointer moving over it, so controlProc watches
  // for that.
  SetWindowSubclass(defaultButton_, controlProc, 2, reinterpret_cast<DWORD_PTR>(this));

  intensity_ = hint(slider(5, 309, d.dopIntensivityBar), "symbols intensivity");
  label("1X  2X  3X  4X  5X", 12, 354, 148, 20, d.intensivityBox);
  label("first", 195, 324, 44, 20, d.colorsBox);
  label("font", 276, 324, 36, 20, d.colorsBox);
  label("bkground", 334, 324, 68, 20, d.colorsBox);
  hint(swatch(181, 344, d.firstSymbColorShape, [&f] { f.firstSymbColorShapeMouseUp(); }),
       "first symbols color");
  hint(swatch(258, 344, d.fontColorShape, [&f] { f.fontColorShapeMouseUp(); }), "font color");
  hint(swatch(333, 344, d.backColorShape, [&f] { f.backColorShapeMouseUp(); }), "background color");
  speed_ = hint(slider(5, 376, d.dopSpeedBar), "symbols speed");
  label("1X  2X  3X  4X  5X", 12, 421, 148, 20, d.speedBox);
  xtensity_ = hint(slider(173, 376, d.dopXtensivityBar), "max length of columns");
  label("1X  2X  3X  4X  5X", 180, 421, 148, 20, d.xtensivityBox);
  button("font", 343, 385, 61, 29, d.fontButton, [&f] { f.fontButtonClick(); });
  autoFont_ = hint(check("auto", 350, 419, 50, 17, d.autoFontBox, font_), "autosize");

  // The glyph set, in space the classic layout left free: beside code emulation, solid and
  // music. Made last, so they come after the automatic size in the tab order.
  glyphSet_ = add("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 543, 4, 84, 18, &d.glyphSetBox,
                  {}, font_);
  // Filled in the order of kGlyphSetKinds and without CBS_SORT, so that a row number is also an
  // index into that array, both here and in syncGlyphs().
  for (GlyphSetKind kind : kGlyphSetKinds)
    SendMessageW(glyphSet_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(glyphSetKindName(kind)).c_str()));
  commands_[GetDlgCtrlID(glyphSet_)] = [this, &d] {
    const auto index = static_cast<size_t>(SendMessageW(glyphSet_, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives -1 when nothing is selected; as size_t that is the largest value, so the
    // one comparison rejects it as well.
    if (index < kGlyphSetKinds.size()) run([&d, index] { d.glyphSetBox.setKind(kGlyphSetKinds[index]); });
  };
  // The entry at the back is still the combo's, as nothing has been added since. add() created it
  // without a drop part, so it is placed once more, now with 18 pixels for each kind.
  layout_.back().dropHeight = 18 * static_cast<int>(kGlyphSetKinds.size());
  place(layout_.back());
  // Remembered so that syncGlyphs() touches the tip only when the model's hint has changed.
  glyphSetHint_ = d.glyphSetBox.hint;
  hint(glyphSet_, glyphSetHint_.c_str());
  glyphsMirrored_ =
      hint(check("mirror", 575, 202, 52, 17, d.glyphsMirrored, font_), "each glyph flipped left to right");
  glyphsText_ = hint(
      add("EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 490, 225, 137, 17, &d.glyphsText, {}, font_),
      "custom glyphs: the characters of this text");
  // The field counts UTF-16 units. A unit takes at least one byte in UTF-8, so a text of up to
  // that many UTF-8 bytes is not cut short here.
  SendMessageW(glyphsText_, EM_SETLIMITTEXT, kMaxGlyphTextBytes, 0);
  // TRUE keeps the grey prompt visible while the empty field has the focus.
  SendMessageW(glyphsText_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"custom glyphs"));
}

void Win32DialogWindow::glyphsTextEdited() {
  // SetWindowTextW in syncGlyphs() sends EN_CHANGE just as typing does. Without this check,
  // showing the model's text would be taken for a new edit and run the handler and sync() again
  // from within sync().
  if (syncingText_) return;
  DialogControls& d = *model_;
  run([&d, utf8 = narrow(windowText(glyphsText_))] { d.glyphsText.setText(utf8); });
}

void Win32DialogWindow::syncGlyphs() {
  const DialogControls& d = *model_;
  SendMessageW(glyphsMirrored_, BM_SETCHECK, d.glyphsMirrored.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  // Only a change: the list's own selection (the user's, in an open list) is left alone.
  const auto chosen = std::find(kGlyphSetKinds.begin(), kGlyphSetKinds.end(), d.glyphSetBox.kind());
  const auto index = static_cast<WPARAM>(chosen - kGlyphSetKinds.begin());
  // Setting a selection from the program sends no CBN_SELCHANGE, so this does not come back as a
  // command.
  if (static_cast<WPARAM>(SendMessageW(glyphSet_, CB_GETCURSEL, 0, 0)) != index)
    SendMessageW(glyphSet_, CB_SETCURSEL, index, 0);
  // The tool is found again by the same window and id that hint() registered it with.
  if (glyphSetHint_ != d.glyphSetBox.hint && tips_) {
    glyphSetHint_ = d.glyphSetBox.hint;
    std::wstring wide = widen(glyphSetHint_);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(glyphSet_);
    tool.lpszText = wide.data();
    SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // The model may keep less than was typed (a pasted line end): the field shows what is kept,
  // the caret after it.
  if (narrow(windowText(glyphsText_)) != d.glyphsText.text()) {
    // Held just around SetWindowTextW and the caret: the EN_CHANGE arrives during that call, so
    // the flag is certain to be set when glyphsTextEdited() looks at it.
    syncingText_ = true;
    SetWindowTextW(glyphsText_, widen(d.glyphsText.text()).c_str());
    const int end = GetWindowTextLengthW(glyphsText_);
    SendMessageW(glyphsText_, EM_SETSEL, static_cast<WPARAM>(end), end);
    syncingText_ = false;
  }
}

// Refills the native list only when the model's revision differs from the one last shown. Most
// calls of sync() leave the items as they were, and a refill would lose the scroll position and
// flicker.
void Win32DialogWindow::syncList(HWND list, const ListBox& model, uint64_t& revision) {
  if (revision != model.revision) {
    revision = model.revision;
    // Drawing is off during the refill, so a long list appears once rather than row by row;
    // InvalidateRect afterwards makes up for what was not drawn.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : model.items)
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(name).c_str()));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
  }
  // Done on each call, as the selection can change without a new revision. An itemIndex of -1
  // clears the selection.
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(model.itemIndex), 0);
}

// Copies the model into the controls, one way. It runs after each handler, pointer moves included,
// so the costlier parts, the lists, the tip and the glyph text, are updated only on a difference.
void Win32DialogWindow::sync() {
  if (!hwnd_ || closed_) return;
  const DialogControls& d = *model_;
  for (const auto& [child, control] : bindings_) {
    // SW_SHOWNA shows the control without activating it, so the focus stays where the user has it.
    ShowWindow(child, control->visible ? SW_SHOWNA : SW_HIDE);
    EnableWindow(child, control->enabled);
  }
  auto setCheck = [](HWND h, bool on) { SendMessageW(h, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); };
  setCheck(screenRadio_, d.veltraScreenRadio.checked());
  setCheck(showRadio_, d.veltraShowRadio.checked());
  setCheck(solid_, d.solid.checked());
  setCheck(fitPictures_, d.fitPictures.checked());
  setCheck(muzon_, d.muzon.checked());
  setCheck(autoFont_, d.autoFontBox.checked());
  // TBM_SETPOS moves the thumb without sending WM_HSCROLL, so this does not set off the bar's
  // change action.
  for (auto [bar, model] : {std::pair{intensity_, &d.dopIntensivityBar},
                            std::pair{xtensity_, &d.dopXtensivityBar}, std::pair{speed_, &d.dopSpeedBar}})
    SendMessageW(bar, TBM_SETPOS, TRUE, model->position());
  // The redraw makes each field ask for its background through WM_CTLCOLORSTATIC, which is where
  // the new colour gets in.
  for (auto& [id, shape] : swatches_) InvalidateRect(GetDlgItem(hwnd_, id), nullptr, TRUE);
  syncGlyphs();
  syncList(pictures_, d.visPicturesBox, picturesRevision_);
  syncList(music_, d.visMusicBox, musicRevision_);
  const RECT pictures = scaled(preview_), about = scaled(about2_);
  // The preview is painted over whole, so its background is not erased, which would flicker. The
  // about picture's is, since the picture may have been hidden.
  InvalidateRect(hwnd_, &pictures, FALSE);
  InvalidateRect(hwnd_, &about, TRUE);
}

LRESULT CALLBACK Win32DialogWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The pointer given to CreateWindowExW is stored with the window, so later messages find their
  // object. hwnd_ is set here too, because messages arrive, and handle() uses it, before
  // CreateWindowExW has returned.
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<Win32DialogWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<Win32DialogWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Some messages, WM_GETMINMAXINFO among them, come before WM_NCCREATE, when no object is
  // attached yet.
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

// The lists' Delete and Backspace keys, and the pointer over the DEFAULT button.
LRESULT CALLBACK Win32DialogWindow::controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<Win32DialogWindow*>(data);
  DialogModel& f = *self->model_;
  // There is no return here: the button still gets the message through DefSubclassProc and behaves
  // as usual.
  if (hwnd == self->defaultButton_ && message == WM_MOUSEMOVE)
    self->run([&f] { f.defaultButtonMouseMove(); });
  // The key is used up here and not passed on. The same action as the list's delete button runs,
  // with the itemIndex the list's command last stored.
  if (message == WM_KEYDOWN && wParam == VK_DELETE) {
    if (hwnd == self->pictures_) self->run([&f] { f.fileDeleteButtonClick(); });
    if (hwnd == self->music_) self->run([&f] { f.muzonDeleteButtonClick(); });
    return 0;
  }
  // Backspace is taken as a character, WM_CHAR, because the model's key handlers expect one.
  if (message == WM_CHAR && wParam == '\b') {
    if (hwnd == self->pictures_) self->run([&f] { f.visPicturesBoxKeyPress('\b'); });
    if (hwnd == self->music_) self->run([&f] { f.visMusicBoxKeyPress('\b'); });
    return 0;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT Win32DialogWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  DialogControls& d = *model_;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // Esc, which the dialog navigation turns into Cancel: closes as the close box does.
      if (id == IDCANCEL) {
        // Checked before commands_, so a control with the number of IDCANCEL would close the
        // dialog instead of running its action.
        closeWindow(0);
        return 0;
      }
      // The text field has no entry in commands_; its changes are recognised by window and code.
      if (code == EN_CHANGE && reinterpret_cast<HWND>(lParam) == glyphsText_) {
        glyphsTextEdited();
        return 0;
      }
      const auto it = commands_.find(id);
      if (it == commands_.end()) break;
      // The codes overlap in value: BN_CLICKED and STN_CLICKED are both 0, LBN_SELCHANGE and
      // CBN_SELCHANGE both 1. Other notifications, such as a change of focus, are swallowed
      // without running the action.
      if (code == BN_CLICKED || code == LBN_SELCHANGE || code == CBN_SELCHANGE || code == STN_CLICKED) {
        // Copied: the handler may rebuild what the map holds.
        const std::function<void()> command = it->second;
        command();
      }
      return 0;
    }
    case WM_HSCROLL: {
      const auto it = trackChanges_.find(reinterpret_cast<HWND>(lParam));
      if (it != trackChanges_.end()) {
        // Copied for the same reason as the commands above.
        const std::function<void()> change = it->second;
        change();
      }
      return 0;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
      // Read-only and disabled edit fields also ask through WM_CTLCOLORSTATIC; having no entry in
      // swatches_, they get the window's face like the labels.
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      const auto it = swatches_.find(id);
      if (it == swatches_.end()) {
        // Captions, check boxes and radio buttons on the window's own face.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      HBRUSH& brush = swatchBrushes_[id];
      // Windows paints with the returned brush after this handler has ended, so it can't be freed
      // here. It is kept per field and freed when that field next asks, which leaves at most one
      // brush for each.
      if (brush) DeleteObject(brush);
      brush = CreateSolidBrush(static_cast<COLORREF>(it->second->fill & 0xFFFFFF));
      return reinterpret_cast<LRESULT>(brush);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      // The preview models a 96-dots-an-inch screen: shown enlarged on a window of more.
      if (d.bkImageControl.visible) putBitmapScaled(dc, scaled(preview_), d.bkImage);
      const COLORREF face = GetSysColor(COLOR_BTNFACE);
      Bitmap icon;
      // The first picture takes precedence, so at most one of the two is drawn even if both are
      // visible.
      if (d.aboutImage1.visible) {
        drawAboutIcon(icon, false);
        putKeyed(dc, scaled(about1_), icon, face);
      } else if (d.aboutImage2.visible) {
        drawAboutIcon(icon, true);
        putKeyed(dc, scaled(about2_), icon, face);
      }
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_MOUSEMOVE: {
      // The coordinates are signed 16-bit numbers: without the cast to short, a pointer at -1,
      // possible while the mouse is captured, would read as 65535.
      const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      DialogModel& f = *model_;
      // Over the visible first picture its own handler runs; over the visible second one nothing
      // does, so it stays as it is; anywhere else FormMouseMove() runs. Controls get their own
      // mouse messages, so this covers the bare window.
      if (d.aboutImage1.visible && inside(scaled(about1_), p))
        run([&f] { f.aboutImage1MouseMove(); });
      else if (!(d.aboutImage2.visible && inside(scaled(about2_), p)))
        run([&f] { f.FormMouseMove(); });
      return 0;
    }
    case WM_LBUTTONUP: {
      const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      DialogModel& f = *model_;
      // The second picture is painted on the window and is no control, so its click is found by
      // position, when the button is released.
      if (d.aboutImage2.visible && inside(scaled(about2_), p)) run([&f] { f.aboutImage2Click(); });
      return 0;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: the layout follows, its corner where Windows
      // suggests.
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      // The low word is the new DPI. Only the suggested corner is used; applyDpi() works out the
      // size.
      applyDpi(LOWORD(wParam), suggested->left, suggested->top);
      return 0;
    }
    case WM_CLOSE:
      // Closing saves nothing.
      closeWindow(0);
      return 0;
    case WM_DESTROY:
      // From here on sync() returns at once, even if a handler is still on its way back through
      // run().
      hwnd_ = nullptr;
      // onClose runs here only if closed_ is not yet set, so a window destroyed from outside, for
      // instance, still reports its end; setting the flag first keeps it from being reported
      // twice.
      if (!closed_) {
        closed_ = true;
        if (onClose) onClose();
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace veltra
