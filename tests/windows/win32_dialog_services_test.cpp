// The settings dialog's modal dialogs on Windows, answered by a second thread as a user
// would: what they open showing, and what they hand back. Run under wine.
#include "dialog/win32/win32_dialog_services.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "host/font.h"
#include "host/win32/wide.h"
#include "test_support.h"

namespace veltra {
namespace {

// The font dialog's face, style and size boxes.
constexpr int kFaceBox = 1136, kStyleBox = 1137, kSizeBox = 1138;

HWND findOwnDialog() {
  struct Search {
    DWORD pid;
    HWND found;
  } search{GetCurrentProcessId(), nullptr};
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        wchar_t cls[16] = {};
        GetClassNameW(h, cls, 16);
        if (pid != s->pid || std::wstring(cls) != L"#32770" || !IsWindowVisible(h)) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring itemText(HWND dialog, int id) {
  wchar_t text[256] = {};
  GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

// Waits (bounded) for the modal dialog the main thread opens, lets `look` read it, then
// presses `button` on it.
class DialogAnswer {
 public:
  DialogAnswer(std::function<void(HWND)> look, int button)
      : thread_([this, look = std::move(look), button] {
          for (int i = 0; i < 400 && !found_; ++i) {
            if (HWND d = findOwnDialog()) {
              Sleep(200);  // its boxes are filled once it is shown
              look(d);
              found_ = true;
              PostMessageW(d, WM_COMMAND, button, 0);
              return;
            }
            Sleep(25);
          }
        }) {}
  ~DialogAnswer() { thread_.join(); }
  bool found() const { return found_; }

 private:
  std::atomic<bool> found_{false};
  std::thread thread_;
};

// A face the system lists (Debian's fonts-liberation, which wine lists as it is).
TEST(Win32FontDialog, OpensOnTheCurrentFontAndOkKeepsIt) {
  Win32DialogServices services(nullptr);
  Font font;
  font.name = "Liberation Mono";
  font.height = -13;
  font.style = kBold;
  std::wstring face, style, size;
  bool ok = false;
  {
    DialogAnswer answer(
        [&](HWND d) {
          face = itemText(d, kFaceBox);
          style = itemText(d, kStyleBox);
          size = itemText(d, kSizeBox);
        },
        IDOK);
    ok = services.executeFontDialog(font);
    ASSERT_TRUE(answer.found());
  }
  EXPECT_EQ(face, L"Liberation Mono");
  EXPECT_EQ(style, L"Bold");
  EXPECT_EQ(size, L"10");  // 13 pixels at 96 dots an inch
  ASSERT_TRUE(ok);
  EXPECT_EQ(font.name, "Liberation Mono");
  EXPECT_EQ(font.height, -13);
  EXPECT_EQ(font.style, kBold);
}

// A classic face the system only substitutes (wine has no Courier New of its own): the dialog
// opens on the face that stands in for it, not on its list's first entry.
TEST(Win32FontDialog, OpensOnTheFaceThatDrawsAClassicNameAndCancelChangesNothing) {
  Win32DialogServices services(nullptr);
  Font font;
  font.name = "Courier New";
  font.height = 20;  // a cell height, as the settings file holds it
  font.style = kItalic;
  const Font before = font;
  std::wstring face;
  {
    DialogAnswer answer([&](HWND d) { face = itemText(d, kFaceBox); }, IDCANCEL);
    EXPECT_FALSE(services.executeFontDialog(font));
    ASSERT_TRUE(answer.found());
  }
  const std::string drawnWith = FontEngine::instance().resolveFamily("Courier New");
  EXPECT_EQ(face, std::wstring(drawnWith.begin(), drawnWith.end()));
  EXPECT_FALSE(face.empty());
  EXPECT_EQ(font, before);
}

// Files named in Cyrillic, Greek and CJK, chosen in the file dialog as a user types them:
// one full path, then two names in their folder; every character comes back.
TEST(Win32FileDialog, NamesOutsideTheCodePageComeBackWhole) {
  test::TempDir dir;
  const std::wstring folder = widen(dir.path().string()) + L"\\\u0424\u043E\u0442\u043E";  // Фото
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring greek = L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.bmp", cjk = L"\u5199\u771F.bmp";
  for (const std::wstring& name : {greek, cjk})
    CloseHandle(
        CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  Win32DialogServices services(nullptr);
  // The dialog's file name box: its Explorer-style id, and the older one.
  const auto type = [](HWND d, const std::wstring& text) {
    for (int id : {1148, 1152})
      if (HWND box = GetDlgItem(d, id)) SetWindowTextW(box, text.c_str());
  };
  {
    FileDialogState state;
    DialogAnswer answer([&](HWND d) { type(d, folder + L"\\" + greek); }, IDOK);
    services.executeOpenDialog(FileDialogKind::Pictures, state);
    ASSERT_TRUE(answer.found());
    ASSERT_EQ(state.files.size(), 1u);
    EXPECT_EQ(state.files[0], narrow(folder + L"\\" + greek));
    EXPECT_EQ(state.fileName, state.files[0]);
  }
  {
    // The dialog opens in the current folder: two names typed there.
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    SetCurrentDirectoryW(folder.c_str());
    FileDialogState state;
    {
      DialogAnswer answer([&](HWND d) { type(d, L"\"" + greek + L"\" \"" + cjk + L"\""); }, IDOK);
      services.executeOpenDialog(FileDialogKind::Pictures, state);
      ASSERT_TRUE(answer.found());
    }
    SetCurrentDirectoryW(before);
    ASSERT_EQ(state.files.size(), 2u);
    EXPECT_EQ(state.files[0], narrow(folder + L"\\" + greek));
    EXPECT_EQ(state.files[1], narrow(folder + L"\\" + cjk));
  }
}

}  // namespace
}  // namespace veltra
