// The characters' mood clips: on each frame they stop the voices of the moods not shown, so that
// only the sound of the pose on screen goes on.
#pragma once

#include "engine/runtime.h"

namespace game {

void registerMoods(eng::ClassRegistry& registry);

}  // namespace game
