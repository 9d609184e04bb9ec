// The two sound toggles found on every screen and level: `SoundSymbol` for music (s1 on, s2 off)
// and `SoundSymbol1` for effects (s3 on, s4 off). Each reads its switch when it is made, so all
// toggles agree.
#pragma once

#include "engine/display.h"

namespace game {

class SoundSymbol : public eng::Clip {
public:
    SoundSymbol(eng::Runtime& runtime, const eng::ClipClass* cls, bool effects);

    const bool effects;   // false: the music toggle

    // Frame actions: the first arrival also picks the frame that matches the switch.
    void arrive(int frame);

private:
    void onClick(const std::string& pressed);
    bool created_ = false;
};

void registerSoundSymbols(eng::Runtime& runtime);

}  // namespace game
