// Binds the frame actions of level 1's animations and still props.
#pragma once

#include "engine/runtime.h"

namespace game {

void registerLevel1Clips(eng::ClassRegistry& registry);

}  // namespace game
