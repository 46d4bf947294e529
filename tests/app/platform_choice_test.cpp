// Which Qt platform the saver asks for under which session.
#include "app/platform_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace veltra {
namespace {

TEST(PlatformChoice, SaverPrefersX11UnderAWaylandSessionUnlessTheUserChose) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    bool saver;
    Env env;
    std::vector<const char*> args;
    std::string expected;
  };
  const Env wayland = {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}};
  const Case cases[] = {
      {"wayland session with XWayland", true, wayland, {"/s"}, "xcb;wayland"},
      {"session type alone says wayland",
       true,
       {{"DISPLAY", ":1"}, {"XDG_SESSION_TYPE", "wayland"}},
       {"/s"},
       "xcb;wayland"},
      {"pure wayland: no X display", true, {{"WAYLAND_DISPLAY", "wayland-0"}}, {"/s"}, ""},
      {"empty DISPLAY", true, {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}}, {"/s"}, ""},
      {"x11 session: Qt picks X11 itself",
       true,
       {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}},
       {"/s"},
       ""},
      {"the dialog keeps Qt's choice", false, wayland, {"/c"}, ""},
      {"user's QT_QPA_PLATFORM",
       true,
       {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}},
       {"/s"},
       ""},
      {"empty QT_QPA_PLATFORM is no choice",
       true,
       {{"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}},
       {"/s"},
       "xcb;wayland"},
      {"user's -platform", true, wayland, {"/s", "-platform", "wayland"}, ""},
      {"user's --platform", true, wayland, {"/s", "--platform", "wayland"}, ""},
  };
  for (const Case& c : cases) {
    const auto env = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    std::vector<const char*> argv = {"veltra-tarnith"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(preferredPlatform(c.saver, env, static_cast<int>(argv.size()), argv.data()), c.expected)
        << c.name;
  }
}

}  // namespace
}  // namespace veltra
