// The game's one way into the porting layer, from the document's construction.
#pragma once

#include <functional>

#include "engine/runtime.h"

namespace game {

// Registers the stage, asks which system this is, and starts that system's ads: Android gets its
// top banner, iOS its start date (16 October 2014) and its ads.
void startPorting(eng::Runtime& runtime, eng::DisplayContainer& stage);

// A close button asks the player the back key's question; `answered` hears the choice (after
// "OK" the porting layer quits as it does for the back key).
void askToQuit(std::function<void(bool quit)> answered);

}  // namespace game
