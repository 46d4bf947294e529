#include "effect/effect.h"

namespace veltra {

// Out of line, so the contract's table of entry points is emitted once, here.
Effect::~Effect() = default;

}  // namespace veltra
