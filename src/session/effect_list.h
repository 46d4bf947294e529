#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "effect/effect.h"
#include "effect/effect_stage.h"

namespace veltra {

// One effect the saver can run: when the settings choose it, and how it is made from its stage.
struct EffectEntry {
  std::function<bool(const Settings&)> chosen;
  std::function<std::unique_ptr<Effect>(const EffectStage&)> make;
};

// In order: the first entry whose `chosen` holds runs.
using EffectList = std::vector<EffectEntry>;

template <class E>
std::unique_ptr<Effect> makeEffect(const EffectStage& stage) {
  return std::make_unique<E>(stage);
}

// The saver's effects (session/effect_list.cpp): a new effect is its folder and one line there.
const EffectList& saverEffects();

}  // namespace veltra
