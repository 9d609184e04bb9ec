/*
 * Drives hint bubbles and the children's idle moods through the labels their clips stand on. A
 * bubble holds an inner clip named "hint" whose label says what is asked: showBubble sets it and
 * bubbleReady compares it. The counters belong to the caller and advance by one per call.
 */
#include "game/levels/Hints.h"

#include <map>

#include "game/levels/Step.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

// Null for a missing bubble, a missing child or a child that is no clip, which lets the callers
// skip quietly.
eng::Clip* innerOf(const eng::Clip* bubble) {
    if (!bubble) return nullptr;
    auto inner = bubble->getChildByName("hint");
    return inner && inner->isClip() ? static_cast<eng::Clip*>(inner.get()) : nullptr;
}

}  // namespace

std::string innerLabel(const eng::Clip* bubble) {
    eng::Clip* inner = innerOf(bubble);
    return inner ? inner->currentLabel() : std::string();
}

void setInnerLabel(eng::Clip* bubble, const std::string& label) {
    if (eng::Clip* inner = innerOf(bubble)) inner->gotoAndStop(label);
}

void showBubble(eng::Clip* bubble, const std::string& label) {
    if (!bubble) return;
    bubble->visible = true;
    bubble->gotoAndPlay(2);
    setInnerLabel(bubble, label);
}

// A bubble still opening is not ready, nor is a hidden one left standing on "end".
bool bubbleReady(const eng::Clip* bubble, const std::string& label) {
    return bubble && bubble->visible && bubble->currentLabel() == "end" && innerLabel(bubble) == label;
}

// Any change of mood leaves the counter at 1. With watchAt 10 and stepAt 20, a normal child turns
// to "watch" when the counter is 10, and steps on at the twentieth call after that. A child in
// another mood just counts past watchAt.
void idleReaction(Step& level, eng::Clip& child, int& counter, const IdleMoods& m, bool demandPending) {
    const std::string mood = child.currentLabel();
    if (counter == m.watchAt) {
        if (mood == "normal") {
            child.gotoAndStop("watch");
            level.playEffects(m.watch);
            counter = 0;
        }
    } else if (counter >= m.stepAt) {
        if (mood == "watch") {
            // Where watching needs a demand and none is pending, the child calms down instead of
            // growing tense.
            if (!m.watchNeedsDemand || demandPending) {
                child.gotoAndStop("tense");
                level.playEffects(m.tense);
            } else {
                child.gotoAndStop("normal");
            }
        } else if (mood == "tense") {
            child.gotoAndStop("sobbing");
            level.playEffects(m.sobbing);
        } else if (mood == "sobbing") {
            // A child without a cry swings between sobbing and tense; one with a cry swings
            // between sobbing and crying.
            if (m.cry) {
                child.gotoAndStop("cry");
                level.playEffects(m.cry);
            } else {
                child.gotoAndStop("tense");
                level.playEffects(m.tense);
            }
        } else if (mood == "cry") {
            child.gotoAndStop("sobbing");
            level.playEffects(m.sobbing);
        }
        counter = 0;
    }
    ++counter;
}

// The count rises even when nothing is due. From 0 a due bubble comes on the eighth call, but if
// the count already stands at 7 or more it comes at once.
bool delayedBubbleDue(int& hintCount, bool& due) {
    ++hintCount;
    if (!due || hintCount < 8) return false;
    hintCount = 0;
    due = false;
    return true;
}

// An empty result tells effectSound to look in the level's own table.
std::optional<int> commonEffect(const std::string& cue) {
    using S = SoundController;
    static const std::map<std::string, int> common = {
        {"cry", S::SOUND_CRY},     {"watch", S::SOUND_WATCH}, {"laugh", S::SOUND_LAUGH}, {"tense", S::SOUND_TENSED},
        {"sobbing", S::SOUND_SOB}, {"clap", S::SOUND_CLAP},   {"drop", S::SOUND_DROP},
    };
    auto it = common.find(cue);
    if (it == common.end()) return std::nullopt;
    return it->second;
}

}  // namespace game
