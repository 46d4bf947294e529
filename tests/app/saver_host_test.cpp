// Which host runs the saver, and how it runs on a Wayland compositor.
#include "app/saver_host.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace veltra {
namespace {

using Env = std::map<std::string, std::string>;

// The returned lambda holds a reference to the map, and the pointers it hands out point into the
// map's strings, so the map must outlive the reader and stay unchanged. An unset variable reads as
// null and one set to nothing as "", so a row can test either.
EnvironmentReader reader(const Env& env) {
  return [&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
}

// The program's name takes slot 0, which makes the first entry of args argv[1], the place of the
// mode argument. Only pointers are copied, and no null closes the array, so callers pass its size
// along.
std::vector<const char*> argvOf(const std::vector<const char*>& args) {
  std::vector<const char*> argv = {"veltra-tarnith"};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// Pairs of rows pin which sign wins when several are present. WAYLAND_SOCKET beats DISPLAY for the
// screens but loses to a daemon's window, and an offscreen QT_QPA_PLATFORM beats even that window.
TEST(SaverHost, DaemonWindowsAreX11LockersAndPureWaylandSessionsAreWayland) {
  struct Case {
    const char* name;
    Env env;
    std::vector<const char*> args;
    SaverTarget target;
    SaverHost expected;
  };
  // The target is passed ready-made beside the arguments, so a desktop row sets both the target
  // and "--root". With DISPLAY and WAYLAND_DISPLAY both set, the screens go to Xcb and the desktop
  // to Wayland.
  const SaverTarget screens{};
  const SaverTarget window{SaverTarget::Kind::Window, 0x600008};
  const SaverTarget desktop{SaverTarget::Kind::Desktop, 0};
  const Case cases[] = {
      {"x11 session", {{"DISPLAY", ":0"}}, {"/s"}, screens, SaverHost::Xcb},
      {"wayland session with XWayland",
       {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-1"}},
       {"/s"},
       screens,
       SaverHost::Xcb},
      {"pure wayland", {{"WAYLAND_DISPLAY", "wayland-1"}}, {"/s"}, screens, SaverHost::Wayland},
      {"empty DISPLAY is none",
       {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-1"}},
       {"/s"},
       screens,
       SaverHost::Wayland},
      {"a locker's socket wins over XWayland",
       {{"DISPLAY", ":0"}, {"WAYLAND_SOCKET", "5"}},
       {"/s"},
       screens,
       SaverHost::Wayland},
      {"a layer asked for",
       {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "w"}},
       {"/s", "--layer", "background"},
       screens,
       SaverHost::Wayland},
      {"a daemon's window", {{"DISPLAY", ":0"}, {"WAYLAND_SOCKET", "5"}}, {"/s"}, window, SaverHost::Xcb},
      {"Qt asked for wayland, no X",
       {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "w"}},
       {"/s"},
       screens,
       SaverHost::Wayland},
      {"Qt asked for wayland beside X",
       {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}},
       {"/s"},
       screens,
       SaverHost::Wayland},
      {"Qt asked for offscreen",
       {{"QT_QPA_PLATFORM", "offscreen"}, {"WAYLAND_DISPLAY", "w"}},
       {"/s"},
       screens,
       SaverHost::Qt},
      {"Qt asked for offscreen beside a daemon's window",
       {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ":0"}},
       {"/s"},
       window,
       SaverHost::Qt},
      {"-platform", {{"WAYLAND_DISPLAY", "w"}}, {"/s", "-platform", "wayland"}, screens, SaverHost::Qt},
      {"no display at all", {}, {"/s"}, screens, SaverHost::Qt},
      {"desktop on X11", {{"DISPLAY", ":0"}}, {"/s", "--root"}, desktop, SaverHost::Xcb},
      {"desktop in a Wayland session with XWayland",
       {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-1"}},
       {"/s", "--root"},
       desktop,
       SaverHost::Wayland},
  };
  for (const Case& c : cases) {
    const std::vector<const char*> argv = argvOf(c.args);
    EXPECT_EQ(chooseSaverHost(c.target, reader(c.env), static_cast<int>(argv.size()), argv.data()),
              c.expected)
        << c.name;
  }
}

// Layer and drawOnly are checked apart because they can come from different sources: under a
// locker's socket, "--layer overlay" sets the layer while the socket still makes the run draw
// only.
TEST(SaverHost, WaylandModeFromTheLockerSocketTheLayerArgumentAndTheOutputName) {
  using Layer = WaylandSaverMode::Layer;
  struct Case {
    const char* name;
    Env env;
    std::vector<const char*> args;
    Layer layer;
    bool drawOnly;
    // Set for an unknown or missing layer name; the layer is then expected to be Overlay. Names
    // are case-sensitive: "background" is accepted, "Background" is not.
    bool invalid;
    // The last two fields have defaults, so rows about the screens can end after invalid.
    // Aggregate initialization fills fields in order, so a new field without a default belongs
    // before them.
    SaverTarget target = {};
    bool desktop = false;
  };
  const SaverTarget background{SaverTarget::Kind::Desktop, 0};
  // In the last row "--layer" stands in argv[1], the mode's place; were it read as an option, "x"
  // would make the mode invalid.
  const Case cases[] = {
      {"stand-alone", {}, {"/s"}, Layer::Overlay, false, false},
      {"the desktop's background", {}, {"/s", "--root"}, Layer::Background, true, false, background, true},
      {"the desktop's background on another layer",
       {},
       {"/s", "--root", "--layer", "bottom"},
       Layer::Bottom,
       true,
       false,
       background,
       true},
      {"under a locker", {{"WAYLAND_SOCKET", "5"}}, {"/s"}, Layer::Background, true, false},
      {"background asked for", {}, {"/s", "--layer", "background"}, Layer::Background, true, false},
      {"bottom asked for", {}, {"/s", "--layer", "bottom"}, Layer::Bottom, true, false},
      {"overlay asked for", {}, {"/s", "--layer", "overlay"}, Layer::Overlay, false, false},
      {"overlay under a locker still draws only",
       {{"WAYLAND_SOCKET", "5"}},
       {"/s", "--layer", "overlay"},
       Layer::Overlay,
       true,
       false},
      {"unknown layer", {}, {"/s", "--layer", "Background"}, Layer::Overlay, false, true},
      {"layer name missing", {}, {"/s", "--layer"}, Layer::Overlay, false, true},
      {"the mode argument is not an option", {}, {"--layer", "x"}, Layer::Overlay, false, false},
  };
  for (const Case& c : cases) {
    const std::vector<const char*> argv = argvOf(c.args);
    const WaylandSaverMode mode =
        waylandSaverMode(c.target, reader(c.env), static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(mode.layer, c.layer) << c.name;
    EXPECT_EQ(mode.desktop, c.desktop) << c.name;
    EXPECT_EQ(mode.drawOnly, c.drawOnly) << c.name;
    EXPECT_EQ(mode.invalid, c.invalid) << c.name;
  }
  // A named map, since the reader only refers to it.
  const Env output = {{"SWAYLOCK_PLUGIN_OUTPUT_NAME", "HEADLESS-2"}};
  const std::vector<const char*> argv = argvOf({"/s"});
  // The count 2 is the program's name plus "/s" and must change with the arguments above.
  EXPECT_EQ(waylandSaverMode({}, reader(output), 2, argv.data()).outputName, "HEADLESS-2");
}

}  // namespace
}  // namespace veltra
