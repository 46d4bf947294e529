#pragma once
#include <optional>
#include <string>

#include "app/saver_target.h"

namespace veltra {

class ModalBoxes;

// The saver straight on the X server, without a widget toolkit: a window per monitor (or a
// child of a screen-saver daemon's window), its loop, the music, the input watch and the
// termination signals. Returns the exit code; nothing when this X server cannot be served
// this way (no X server, a pixel layout of its own), and the caller runs another host.
// `boxes` shows the modal boxes (only loaded when one is needed).
std::optional<int> runXcbSaver(const SaverTarget& target, const std::string& programDir,
                               const std::string& fontRules, ModalBoxes& boxes);

}  // namespace veltra
