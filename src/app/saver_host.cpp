/*
 * Picks the host for a saver run and, for Wayland, the way its surfaces behave. Both functions see
 * the environment only through the reader they are given and keep no state. In chooseSaverHost the
 * first test that matches decides, so their order is the priority; in waylandSaverMode later steps
 * override or add to earlier ones.
 */
#include "app/saver_host.h"

#include <optional>
#include <string_view>

namespace veltra {

namespace {

bool isSet(const char* value) { return value && *value; }

// No result means the name is absent, an empty view that it stands last without a value. A bare
// "--layer" therefore still selects Wayland and then comes out invalid.
std::optional<std::string_view> argumentAfter(std::string_view name, int argc, const char* const* argv) {
  for (int i = 2; i < argc; ++i)
    if (argv[i] == name) return i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
  return std::nullopt;
}

bool startsWith(const char* text, std::string_view prefix) {
  return std::string_view(text).substr(0, prefix.size()) == prefix;
}

}  // namespace

SaverHost chooseSaverHost(const SaverTarget& target, const EnvironmentReader& env, int argc,
                          const char* const* argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform")
      return SaverHost::Qt;
  const char* platform = env("QT_QPA_PLATFORM");
  // Unset or empty counts as xcb.
  const bool xcbPlatform = !isSet(platform) || startsWith(platform, "xcb");
  const bool waylandPlatform = isSet(platform) && startsWith(platform, "wayland");
  if (!xcbPlatform && !waylandPlatform) return SaverHost::Qt;
  if (target.kind == SaverTarget::Kind::Window) return SaverHost::Xcb;
  // A background goes below the windows of the session's own display server.
  if (target.kind == SaverTarget::Kind::Desktop)
    return isSet(env("WAYLAND_DISPLAY")) ? SaverHost::Wayland : SaverHost::Xcb;
  if (isSet(env("WAYLAND_SOCKET")) || argumentAfter("--layer", argc, argv)) return SaverHost::Wayland;
  // Under QT_QPA_PLATFORM=wayland a set DISPLAY is passed over, leaving the choice to the next
  // test.
  if (isSet(env("DISPLAY")) && xcbPlatform) return SaverHost::Xcb;
  if (isSet(env("WAYLAND_DISPLAY"))) return SaverHost::Wayland;
  return SaverHost::Qt;
}

WaylandSaverMode waylandSaverMode(const SaverTarget& target, const EnvironmentReader& env, int argc,
                                  const char* const* argv) {
  WaylandSaverMode mode;
  if (isSet(env("WAYLAND_SOCKET"))) {
    mode.layer = WaylandSaverMode::Layer::Background;
    mode.drawOnly = true;
  }
  if (target.kind == SaverTarget::Kind::Desktop) {
    mode.layer = WaylandSaverMode::Layer::Background;
    mode.drawOnly = true;
    mode.desktop = true;
  }
  if (const std::optional<std::string_view> name = argumentAfter("--layer", argc, argv)) {
    constexpr std::pair<std::string_view, WaylandSaverMode::Layer> kLayers[] = {
        {"background", WaylandSaverMode::Layer::Background},
        {"bottom", WaylandSaverMode::Layer::Bottom},
        {"top", WaylandSaverMode::Layer::Top},
        {"overlay", WaylandSaverMode::Layer::Overlay}};
    // Invalid until a name matches. A layer can add drawOnly but not lift it: with WAYLAND_SOCKET
    // set, "overlay" changes the layer and the saver still only draws.
    mode.invalid = true;
    for (const auto& [text, layer] : kLayers)
      if (*name == text) {
        mode.layer = layer;
        mode.invalid = false;
      }
    // Below the overlay the saver is a background: someone else watches the input.
    mode.drawOnly = mode.drawOnly || mode.layer != WaylandSaverMode::Layer::Overlay;
  }
  if (const char* output = env("SWAYLOCK_PLUGIN_OUTPUT_NAME"); isSet(output)) mode.outputName = output;
  return mode;
}

}  // namespace veltra
