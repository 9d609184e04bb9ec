// The props' own frame actions: frame by frame they say whether a prop takes a press for itself
// (it can be picked up or clicked) or lets it through, and a few move their holder on.
#pragma once

#include "engine/runtime.h"

namespace game {

void registerProps(eng::ClassRegistry& registry);

}  // namespace game
