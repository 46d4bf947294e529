// The settings window's layout at 96, 144 and 192 dots an inch: every control at its place
// of the 632 x 446 layout times dpi / 96, its font and the lists' rows scaled alike; at 96
// exactly the layout's own numbers. The DPI changes arrive as Windows sends them when the
// window moves to a monitor of another scale. Run under wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/form.h"
#include "dialog/win32/win32_dialog_window.h"
#include "host/deadline_timers.h"
#include "host/media_player.h"
#include "test_support.h"
#include "win32_children.h"

namespace veltra {
namespace {

using test::Child;
using test::childrenOf;

int scaledBy(int v, int dpi) { return MulDiv(v, dpi, 96); }

TEST(Win32DialogLayout, ControlsFontsAndRowsFollowTheWindowsDpi) {
  test::TempDir dir;
  NullMediaPlayer silence;
  DeadlineTimers timers;
  Win32DialogWindow window;
  TForm1 form(Host{window, timers, silence}, dir.dir());
  window.attach(form.dialog);
  ASSERT_TRUE(window.create());
  ASSERT_EQ(window.dpi(), 96u) << "the test prefix runs at 96 dots an inch";

  // Controls of the layout (left, top, width, height at 96 dots an inch), by class and text.
  const struct {
    const wchar_t* cls;
    const wchar_t* text;
    int x, y, w, h;
    int fontHeight;  // the characters' height at 96
  } table[] = {
      {L"Button", L"code emulation", 413, 5, 129, 17, 13},
      {L"Button", L"slide-show", 413, 22, 108, 17, 13},
      {L"Button", L"fit the screen", 523, 22, 104, 17, 11},
      {L"Button", L"solid veltra", 413, 202, 161, 17, 13},
      {L"Button", L"music", 413, 225, 76, 17, 13},
      {L"Button", L"SAVE", 413, 420, 89, 22, 13},
      {L"Button", L"DEFAULT", 502, 420, 89, 22, 13},
      {L"Button", L"intensivity", 5, 309, 161, 67, 13},
      {L"Button", L"colors", 173, 309, 233, 67, 13},
      {L"Button", L"length of columns", 173, 376, 161, 67, 13},
      {L"Button", L"font", 343, 385, 61, 29, 13},
      {L"Button", L"auto", 350, 419, 50, 17, 11},
      {L"Static", L"bkground", 334, 324, 68, 20, 13},
      // The glyph set's controls (the drop-down list closed: its open list reaches further).
      {L"ComboBox", L"", 543, 4, 84, 18, 11},
      {L"Button", L"mirror", 575, 202, 52, 17, 11},
      {L"Edit", L"", 490, 225, 137, 17, 11},
  };
  for (int dpi : {96, 144, 192, 96}) {
    SCOPED_TRACE(testing::Message() << dpi << " dots an inch");
    RECT suggested{40, 30, 40 + 800, 30 + 600};
    SendMessageW(window.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window.dpi(), static_cast<UINT>(dpi));
    const std::vector<Child> children = childrenOf(window.hwnd());
    for (const auto& c : table) {
      SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
      const Child* found = nullptr;
      for (const Child& child : children)
        if (_wcsicmp(child.cls.c_str(), c.cls) == 0 && child.text == c.text) found = &child;
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->place.left, scaledBy(c.x, dpi));
      EXPECT_EQ(found->place.top, scaledBy(c.y, dpi));
      EXPECT_EQ(found->place.right, scaledBy(c.x + c.w, dpi));
      EXPECT_EQ(found->place.bottom, scaledBy(c.y + c.h, dpi));
      LOGFONTW lf{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(found->hwnd, WM_GETFONT, 0, 0)), sizeof lf, &lf);
      EXPECT_EQ(lf.lfHeight, -scaledBy(c.fontHeight, dpi));
    }
    int lists = 0;
    for (const Child& child : children)
      if (_wcsicmp(child.cls.c_str(), L"ListBox") == 0) {
        ++lists;
        EXPECT_EQ(SendMessageW(child.hwnd, LB_GETITEMHEIGHT, 0, 0), scaledBy(13, dpi));
        // Edges are scaled, not sizes, so neighbours keep touching.
        EXPECT_EQ(child.place.left, scaledBy(413, dpi));
        EXPECT_EQ(child.place.right, scaledBy(413 + 213, dpi));
      }
    EXPECT_EQ(lists, 2);
    // The window keeps the corner it was given.
    RECT outer{};
    GetWindowRect(window.hwnd(), &outer);
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 30);
  }
  window.closeWindow(0);
}

}  // namespace
}  // namespace veltra
