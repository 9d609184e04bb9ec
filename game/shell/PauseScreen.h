// The overlay over a paused level: a still picture of the level, a hand cursor that follows the
// pointer, a play button and a close button. One for the whole run.
#pragma once

#include "engine/display.h"

namespace game {

class PauseScreen : public eng::Clip {
public:
    using eng::Clip::Clip;
    void init();
    void remove();

private:
    void onPress(const std::string& pressed);
    void onTick();
    eng::ListenerId press_ = -1, tick_ = -1;
};

}  // namespace game
