// The game's one way into the porting layer, from the document's construction.
#pragma once

#include "engine/runtime.h"

namespace game {

// Registers the stage, asks which system this is, and starts that system's ads: Android gets its
// top banner, iOS its start date (16 October 2014) and its ads.
void startPorting(eng::Runtime& runtime, eng::DisplayContainer& stage);

}  // namespace game
