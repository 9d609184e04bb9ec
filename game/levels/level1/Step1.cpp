#include "game/levels/level1/Step1.h"

#include <map>

#include "game/sound/SoundController.h"

namespace game {
namespace {

LevelValues values1() {
    LevelValues v;
    v.number = 1;
    v.levelTime = 180;
    v.barPacing = 3;
    v.fillWindow = 20;
    v.completionDelay = 15;
    v.goalClip = "quoby";
    v.goalClearsQuobyHint = true;
    v.linkButtons = true;
    return v;
}

}  // namespace

Step1::Step1(eng::Runtime& runtime, const eng::ClipClass* cls) : Step(runtime, cls, values1()) {}

std::optional<int> Step1::levelEffect(const std::string& cue) const {
    using S = SoundController;
    static const std::map<std::string, int> cues = {
        {"watch1", S::SOUND_WATCH1}, {"watch2", S::SOUND_WATCH2}, {"tense1", S::SOUND_TENSED1},
        {"tense2", S::SOUND_TENSED2}, {"sobbing1", S::SOUND_SOB1}, {"sobbing2", S::SOUND_SOB2},
        {"toy", S::SOUND_TOY}, {"lolly", S::SOUND_LOLLY}, {"cookie", S::SOUND_COOKIE}, {"ok", S::SOUND_OK},
        {"beat", S::SOUND_SPOON}, {"bbye", S::SOUND_BBYE}, {"gbye", S::SOUND_GBYE}, {"clock", S::SOUND_CLOCK},
        {"bye", S::SOUND_BYE}, {"hurray", S::SOUND_HURRAY}, {"shout", S::SOUND_SHOUT}, {"door", S::SOUND_DOOR},
        {"doorclose", S::SOUND_DOORCLOSE},
    };
    auto it = cues.find(cue);
    if (it == cues.end()) return std::nullopt;
    return it->second;
}

}  // namespace game
