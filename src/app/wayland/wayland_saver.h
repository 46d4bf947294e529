#pragma once
#include <optional>
#include <string>

#include "app/saver_host.h"

namespace veltra {

class ModalBoxes;

// The saver straight on a Wayland compositor with the layer shell, without a toolkit: a
// surface per output (or the one output named), its loop, the music, the input watch
// (stand-alone) and the termination signals. Returns the exit code; nothing when no such
// compositor can be reached, and the caller runs another host (but never after a locker's
// connection, WAYLAND_SOCKET, failed: that ends the program with 1 and one line on stderr).
std::optional<int> runWaylandSaver(const WaylandSaverMode& mode, const std::string& programDir,
                                   const std::string& fontRules, ModalBoxes& boxes);

}  // namespace veltra
