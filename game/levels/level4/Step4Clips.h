// Binds the frame actions of level 4's animations and still props.
#pragma once

#include "engine/runtime.h"

namespace game {

void registerLevel4Clips(eng::ClassRegistry& registry);

}  // namespace game
