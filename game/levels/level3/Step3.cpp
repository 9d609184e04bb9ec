#include "game/levels/level3/Step3.h"

#include <map>

#include "game/sound/SoundController.h"

namespace game {
namespace {

LevelValues values3() {
    LevelValues v;
    v.number = 3;
    v.levelTime = 300;
    v.barPacing = 8;
    v.fillWindow = 20;
    v.completionDelay = 15;
    v.goalClip = "horse";
    v.goalClearsQuobyHint = false;
    v.linkButtons = false;
    return v;
}

}  // namespace

Step3::Step3(eng::Runtime& runtime, const eng::ClipClass* cls) : Step(runtime, cls, values3()) {}

std::optional<int> Step3::levelEffect(const std::string& cue) const {
    using S = SoundController;
    static const std::map<std::string, int> cues = {
        {"sayno", S::SOUND_NO}, {"prayer", S::SOUND_PRAYER}, {"eat", S::SOUND_EAT}, {"momno", S::SOUND_MOMNO},
        {"spoon", S::SOUND_SPOON}, {"cut", S::SOUND_CUT}, {"mouth", S::SOUND_MOUTH}, {"yes", S::SOUND_OK},
        {"waterdrop", S::SOUND_WATERDROP}, {"thanks", S::SOUND_THANKS}, {"bell", S::SOUND_BELL},
        {"drink", S::SOUND_DRINK}, {"talk", S::SOUND_TALK}, {"wait", S::SOUND_WAIT},
        {"momwatch", S::SOUND_MOMWATCH}, {"see", S::SOUND_SEE}, {"dont", S::SOUND_DONT}, {"look", S::SOUND_LOOK},
        {"praytime", S::SOUND_PRAYTIME}, {"letseat", S::SOUND_LETSEAT}, {"turn", S::SOUND_TURN},
    };
    auto it = cues.find(cue);
    if (it == cues.end()) return std::nullopt;
    return it->second;
}

}  // namespace game
