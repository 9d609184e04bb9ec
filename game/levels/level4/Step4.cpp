#include "game/levels/level4/Step4.h"

#include <map>

#include "game/sound/SoundController.h"

namespace game {
namespace {

LevelValues values4() {
    LevelValues v;
    v.number = 4;
    v.levelTime = 180;
    v.barPacing = 3;
    v.fillWindow = 25;
    v.completionDelay = 15;
    v.goalClip = "mom";
    v.goalClearsQuobyHint = true;
    v.linkButtons = true;
    return v;
}

}  // namespace

Step4::Step4(eng::Runtime& runtime, const eng::ClipClass* cls) : Step(runtime, cls, values4()) {}

std::optional<int> Step4::levelEffect(const std::string& cue) const {
    using S = SoundController;
    static const std::map<std::string, int> cues = {
        {"loveumom", S::SOUND_LOVEUMOM}, {"hurray", S::SOUND_HURRAY}, {"well", S::SOUND_WELL},
        {"proud", S::SOUND_PROUD},
    };
    auto it = cues.find(cue);
    if (it == cues.end()) return std::nullopt;
    return it->second;
}

}  // namespace game
