// Frame actions of the shell's library clips: level-up panel, hand cursor, pause button, logos.
#pragma once

#include "engine/runtime.h"

namespace game {

void registerShellClips(eng::Runtime& runtime);

}  // namespace game
