// Which Qt platform the program asks for under which session, with and without Qt's Wayland
// plugin.
#include "app/platform_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veltra {
namespace {

using Env = std::map<std::string, std::string>;

struct Case {
  const char* name;
  bool saver;
  Env env;
  std::vector<const char*> args;
  std::optional<std::string> expected;  // none: no platform can serve
};

// The choice for a mode, an environment, the arguments after the program's name, and whether
// Qt's Wayland plugin is there.
std::optional<std::string> choose(bool saver, const Env& variables, const std::vector<const char*>& args,
                                  bool waylandPlugin) {
  const auto env = [&](const char* name) -> const char* {
    const auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
  };
  std::vector<const char*> argv = {"veltra-tarnith"};
  argv.insert(argv.end(), args.begin(), args.end());
  return preferredPlatform(saver, env, static_cast<int>(argv.size()), argv.data(), waylandPlugin);
}

TEST(PlatformChoice, SaverPrefersX11UnderAWaylandSessionUnlessTheUserChose) {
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
  for (const Case& c : cases) EXPECT_EQ(choose(c.saver, c.env, c.args, true), c.expected) << c.name;
}

// Without Qt's Wayland plugin Qt would ask for it under a Wayland session and abort: X11
// where there is an X display, else nothing (the caller says what to install).
TEST(PlatformChoice, WithoutTheWaylandPluginX11OrNothing) {
  const Env withX = {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}};
  const Env withoutX = {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}};
  const Case cases[] = {
      {"dialog, XWayland", false, withX, {"/c"}, "xcb"},
      {"saver, XWayland", true, withX, {"/s"}, "xcb"},
      {"dialog, session type alone", false, {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, {}, "xcb"},
      {"dialog, no X display", false, withoutX, {}, std::nullopt},
      {"saver, no X display", true, withoutX, {"/s"}, std::nullopt},
      {"dialog, empty DISPLAY", false, {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ""}}, {}, std::nullopt},
      {"x11 session: nothing missing", false, {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, {}, ""},
      {"no display at all: Qt's own choice", false, {}, {}, ""},
      {"the user's QT_QPA_PLATFORM wins",
       false,
       {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "w"}},
       {},
       ""},
      {"the user's -platform wins", false, withoutX, {"-platform", "offscreen"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(choose(c.saver, c.env, c.args, false), c.expected) << c.name;
}

}  // namespace
}  // namespace veltra
