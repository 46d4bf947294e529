#pragma once
#include <string>

#include "app/platform_choice.h"
#include "app/saver_target.h"

namespace veltra {

// Which host runs the saver: straight on the X server, straight on a Wayland compositor
// (layer-shell surfaces), or the Qt module.
enum class SaverHost { Xcb, Wayland, Qt };

// A Qt platform the user chose other than X11 or Wayland (QT_QPA_PLATFORM, -platform) leaves
// it all to Qt. Then a daemon's window is X11's; the desktop background is the session's
// own (Wayland's where a compositor runs, else X11's); a screen locker (WAYLAND_SOCKET, or a layer
// asked for) is Wayland's; otherwise an X display wins (its pointer position can be read),
// then a Wayland session without one; with no display at all, Qt again.
SaverHost chooseSaverHost(const SaverTarget& target, const EnvironmentReader& env, int argc,
                          const char* const* argv);

// How the saver runs on a Wayland compositor.
struct WaylandSaverMode {
  // The layer-shell layers, by their protocol values.
  enum class Layer { Background = 0, Bottom = 1, Top = 2, Overlay = 3 };
  Layer layer = Layer::Overlay;
  // Drawing only, for a locker or a desktop background: no input watch, no box, and only the
  // first of several copies plays music and keeps the settings file.
  bool drawOnly = false;
  // The desktop's background ("--root"): like a preview, no music and the settings only read.
  bool desktop = false;
  // The one output to cover (SWAYLOCK_PLUGIN_OUTPUT_NAME); empty: every output.
  std::string outputName;
  // "--layer" without a known layer name: the run ends silently.
  bool invalid = false;
};

// "--layer NAME" (background, bottom, top, overlay) after the mode argument; a locker's
// socket alone, or the desktop background asked for, means the background layer.
WaylandSaverMode waylandSaverMode(const SaverTarget& target, const EnvironmentReader& env, int argc,
                                  const char* const* argv);

}  // namespace veltra
