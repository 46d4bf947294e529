#pragma once
// The settings window's child controls as the tests under wine find them: by class and text,
// at their places in the window's client coordinates.
#include <windows.h>

#include <string>
#include <vector>

namespace veltra::test {

struct Child {
  std::wstring cls, text;
  RECT place;  // in the window's client coordinates
  HWND hwnd;
};

inline std::vector<Child> childrenOf(HWND window) {
  std::vector<Child> found;
  EnumChildWindows(
      window,
      [](HWND h, LPARAM p) -> BOOL {
        auto& list = *reinterpret_cast<std::vector<Child>*>(p);
        wchar_t cls[64] = {}, text[128] = {};
        GetClassNameW(h, cls, 64);
        GetWindowTextW(h, text, 128);
        RECT r{};
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
        list.push_back({cls, text, r, h});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The last child of that class (any text when `text` is null), or null.
inline HWND childNamed(HWND window, const wchar_t* cls, const wchar_t* text = nullptr) {
  HWND found = nullptr;
  for (const Child& c : childrenOf(window))
    if (_wcsicmp(c.cls.c_str(), cls) == 0 && (!text || c.text == text)) found = c.hwnd;
  return found;
}

}  // namespace veltra::test
