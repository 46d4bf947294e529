// The glyph set's controls in the settings window, under wine: they show the second settings
// file; each action on the native control (a choice in the list, a click on "mirror", text
// typed or pasted into the field) reaches the dialog model and redraws the preview; SAVE
// writes the second file, DEFAULT puts the controls back.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/form.h"
#include "dialog/win32/win32_dialog_window.h"
#include "host/deadline_timers.h"
#include "host/media_player.h"
#include "host/win32/wide.h"
#include "settings/settings_file.h"
#include "test_support.h"
#include "win32_children.h"

namespace veltra {
namespace {

using test::childNamed;
using test::childrenOf;

// The settings window as /c opens it, on a folder holding the default settings file and the
// given second file.
struct OpenDialog {
  explicit OpenDialog(const std::string& ini) {
    dir.write("VeltraTarnith.dat", defaultSettingsText());
    dir.write("VeltraTarnith.ini", ini);
    window.attach(form.dialog);
    created = window.create();
    if (!created) return;
    form.dialog.previewChanged = [this] { window.sync(); };
    form.guarded([this] { form.FormCreate(false); });
    window.sync();
    ShowWindow(window.hwnd(), SW_SHOWNOACTIVATE);
    sets = childNamed(window.hwnd(), L"ComboBox");
    mirror = childNamed(window.hwnd(), L"Button", L"mirror");
    text = childNamed(window.hwnd(), L"Edit");
  }
  ~OpenDialog() {
    form.dialog.previewChanged = nullptr;
    window.closeWindow(0);
  }

  // What the user sees in the list and the field.
  std::wstring chosenSet() const {
    const auto i = SendMessageW(sets, CB_GETCURSEL, 0, 0);
    wchar_t item[32] = {};
    if (i >= 0 && SendMessageW(sets, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 32)
      SendMessageW(sets, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    return item;
  }
  std::wstring fieldText() const {
    wchar_t shown[256] = {};
    GetWindowTextW(text, shown, 256);
    return shown;
  }
  bool mirrorTicked() const { return SendMessageW(mirror, BM_GETCHECK, 0, 0) == BST_CHECKED; }

  // The user's choice in the list: the list selects the item and tells its window so.
  void choose(const wchar_t* name) {
    SendMessageW(sets, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    SendMessageW(window.hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(sets), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(sets));
  }
  void click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

  // The preview after an action, from the same random sequence each time: only the glyphs
  // differ from one to the next.
  std::vector<Color> previewAfter(const std::function<void()>& action) {
    form.dialog.preview.random.seed = 0;
    action();
    std::vector<Color> out;
    Bitmap& b = form.dialog.bkImage;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) out.push_back(b.canvas().pixel(x, y));
    return out;
  }

  // The text of the tip shown over the list.
  std::wstring setsTip() const {
    struct Search {
      HWND owner, tips;
    } search{window.hwnd(), nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM p) -> BOOL {
          auto* s = reinterpret_cast<Search*>(p);
          wchar_t cls[32] = {};
          GetClassNameW(h, cls, 32);
          if (_wcsicmp(cls, TOOLTIPS_CLASSW) != 0 || GetWindow(h, GW_OWNER) != s->owner) return TRUE;
          s->tips = h;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.tips) return L"(no tips window)";
    std::wstring tip(1024, L'\0');
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window.hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(sets);
    tool.lpszText = tip.data();
    SendMessageW(search.tips, TTM_GETTEXTW, tip.size(), reinterpret_cast<LPARAM>(&tool));
    tip.resize(wcslen(tip.c_str()));
    return tip;
  }

  test::TempDir dir;
  NullMediaPlayer silence;
  DeadlineTimers timers;
  Win32DialogWindow window;
  TForm1 form{Host{window, timers, silence}, dir.dir()};
  bool created = false;
  HWND sets = nullptr, mirror = nullptr, text = nullptr;
};

TEST(Win32DialogGlyphs, ShowTheSecondFileAndTheListOffersEverySet) {
  OpenDialog d("glyphs=katakana\nglyphs_mirrored=1\nglyphs_text=\xEF\xBD\xB1NEO\n");
  ASSERT_TRUE(d.created);
  ASSERT_TRUE(d.sets && d.mirror && d.text);
  std::vector<std::wstring> items;
  for (LRESULT i = 0; i < SendMessageW(d.sets, CB_GETCOUNT, 0, 0); ++i) {
    wchar_t item[32] = {};
    SendMessageW(d.sets, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    items.push_back(item);
  }
  EXPECT_EQ(items,
            (std::vector<std::wstring>{L"classic", L"katakana", L"digits", L"binary", L"hex", L"custom"}));
  EXPECT_EQ(d.chosenSet(), L"katakana");
  EXPECT_TRUE(d.mirrorTicked());
  // The text as UTF-16: the half-width katakana letter whole, not its three bytes.
  EXPECT_EQ(d.fieldText(), L"\uFF71NEO");
  for (HWND h : {d.sets, d.mirror, d.text}) EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(IsWindowEnabled(d.sets) && IsWindowEnabled(d.mirror));
  EXPECT_FALSE(IsWindowEnabled(d.text)) << "the text is open for the custom set only";

  // Tab reaches them after the automatic size, in the order they stand in.
  d.choose(L"custom");
  const HWND autoFont = childNamed(d.window.hwnd(), L"Button", L"auto");
  EXPECT_EQ(GetNextDlgTabItem(d.window.hwnd(), autoFont, FALSE), d.sets);
  EXPECT_EQ(GetNextDlgTabItem(d.window.hwnd(), d.sets, FALSE), d.mirror);
  EXPECT_EQ(GetNextDlgTabItem(d.window.hwnd(), d.mirror, FALSE), d.text);
}

TEST(Win32DialogGlyphs, EachActionReachesTheModelAndRedrawsThePreview) {
  OpenDialog d("");
  ASSERT_TRUE(d.created);
  const GlyphChoice& glyphs = d.form.dialog.settings().extensions.glyphs;
  const auto classic = d.previewAfter([] {});

  const auto binary = d.previewAfter([&] { d.choose(L"binary"); });
  EXPECT_EQ(glyphs.kind, GlyphSetKind::Binary);
  EXPECT_NE(binary, classic);
  EXPECT_FALSE(IsWindowEnabled(d.text));

  const auto mirrored = d.previewAfter([&] { d.click(d.mirror); });
  EXPECT_TRUE(glyphs.mirrored);
  EXPECT_TRUE(d.mirrorTicked());
  EXPECT_NE(mirrored, binary);

  d.choose(L"custom");
  EXPECT_EQ(glyphs.kind, GlyphSetKind::Custom);
  EXPECT_TRUE(IsWindowEnabled(d.text));
  // Typed: each character reaches the model as UTF-8, the preview following.
  const auto typed = d.previewAfter([&] {
    for (wchar_t c : std::wstring(L"\uFF8F\uFF84")) SendMessageW(d.text, WM_CHAR, c, 1);
  });
  EXPECT_EQ(glyphs.text, "\xEF\xBE\x8F\xEF\xBE\x84");
  EXPECT_NE(typed, mirrored);
  // Pasted with a tab and a control character: the model keeps the rest, the field shows what
  // it kept, and the caret stays at its end (the next character goes after it).
  SetWindowTextW(d.text, L"WAKE\tUP\x01");
  EXPECT_EQ(glyphs.text, "WAKEUP");
  EXPECT_EQ(d.fieldText(), L"WAKEUP");
  SendMessageW(d.text, WM_CHAR, L'!', 1);
  EXPECT_EQ(glyphs.text, "WAKEUP!");
  EXPECT_TRUE(d.form.dialog.glyphsText.enabled);
}

TEST(Win32DialogGlyphs, SaveWritesTheSecondFileAndDefaultPutsTheControlsBack) {
  OpenDialog d("# mine\n");
  ASSERT_TRUE(d.created);
  d.choose(L"custom");
  SetWindowTextW(d.text, L"\u30CD\u30AA");
  d.click(d.mirror);
  d.click(childNamed(d.window.hwnd(), L"Button", L"SAVE"));
  EXPECT_EQ(d.dir.read("VeltraTarnith.ini"),
            "# mine\nglyphs=custom\nglyphs_mirrored=1\nglyphs_text=\xE3\x83\x8D\xE3\x82\xAA\n");
  EXPECT_EQ(d.dir.read("VeltraTarnith.dat"), defaultSettingsText()) << "VeltraTarnith.dat gained something";

  d.click(childNamed(d.window.hwnd(), L"Button", L"DEFAULT"));
  EXPECT_EQ(d.chosenSet(), L"classic");
  EXPECT_FALSE(d.mirrorTicked());
  EXPECT_EQ(d.fieldText(), L"");
  EXPECT_FALSE(IsWindowEnabled(d.text));
}

// The list's tip says when the classic set is drawn instead of the one chosen, and goes back
// to its plain words once the set can be drawn.
TEST(Win32DialogGlyphs, TheListsTipFollowsItsHint) {
  OpenDialog d("");
  ASSERT_TRUE(d.created);
  EXPECT_EQ(d.setsTip(), widen(GlyphSetBox::kHint));
  d.choose(L"custom");
  SetWindowTextW(d.text, L"   ");
  EXPECT_NE(d.setsTip().find(L"no character to show"), std::wstring::npos) << narrow(d.setsTip());
  d.choose(L"digits");
  EXPECT_EQ(d.setsTip(), widen(GlyphSetBox::kHint));
}

}  // namespace
}  // namespace veltra
