#include "game/levels/level2/Step2.h"

#include <map>

#include "game/sound/SoundController.h"

namespace game {
namespace {

LevelValues values2() {
    LevelValues v;
    v.number = 2;
    v.levelTime = 180;
    v.barPacing = 5;
    v.fillWindow = 22;
    v.completionDelay = 20;
    v.goalClip = "quoby";
    v.goalClearsQuobyHint = true;
    v.linkButtons = true;
    return v;
}

}  // namespace

Step2::Step2(eng::Runtime& runtime, const eng::ClipClass* cls) : Step(runtime, cls, values2()) {}

std::optional<int> Step2::levelEffect(const std::string& cue) const {
    using S = SoundController;
    static const std::map<std::string, int> cues = {{"horse", S::SOUND_HORSE}};
    auto it = cues.find(cue);
    if (it == cues.end()) return std::nullopt;
    return it->second;
}

}  // namespace game
