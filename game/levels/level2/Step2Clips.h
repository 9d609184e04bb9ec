// Binds the frame actions of level 2's animations and props.
#pragma once

#include "engine/runtime.h"

namespace game {

void registerLevel2Clips(eng::ClassRegistry& registry);

}  // namespace game
