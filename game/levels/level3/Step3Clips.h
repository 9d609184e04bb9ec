// Binds the frame actions of level 3's animations and table things.
#pragma once

#include "engine/runtime.h"

namespace game {

void registerLevel3Clips(eng::ClassRegistry& registry);

}  // namespace game
