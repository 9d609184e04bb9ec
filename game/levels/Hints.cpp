/*
 * Holds the rules for speech bubbles and waiting moods that do not belong to a single level, and
 * turns cue words into sound numbers. It keeps no state of its own: counters and flags are the
 * caller's and are changed through references. A bubble is opened by showBubble and later tested
 * by bubbleReady, while idleReaction and delayedBubbleDue expect one call per tick.
 */
#include "game/levels/Hints.h"

#include <map>

#include "game/levels/Step.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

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

// Playing from frame 2 means bubbleReady stays false until the bubble has reached "end", so a rule
// can wait for it to open fully.
void showBubble(eng::Clip* bubble, const std::string& label) {
    if (!bubble) return;
    bubble->visible = true;
    bubble->gotoAndPlay(2);
    setInnerLabel(bubble, label);
}

bool bubbleReady(const eng::Clip* bubble, const std::string& label) {
    return bubble && bubble->visible && bubble->currentLabel() == "end" && innerLabel(bubble) == label;
}

// With the default counts, a normal child turns to watch on the call that finds 60, and the
// counter restarts at 1. Seventy calls later the watching child is stepped on or calmed. Long
// waits then swing between sobbing and cry, or between sobbing and tense for a child without a
// cry. A child that becomes normal after 60 has passed changes nothing at 70, but its counter
// restarts there.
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

// The count runs on while nothing is due, so whoever sets `due` has to zero hintCount for the full
// wait: from 0, the eighth call returns true. From 20, the first call would.
bool delayedBubbleDue(int& hintCount, bool& due) {
    ++hintCount;
    if (!due || hintCount < 8) return false;
    hintCount = 0;
    due = false;
    return true;
}

std::optional<int> effectSound(int level, const std::string& cue) {
    using S = SoundController;
    static const std::map<std::string, int> common = {
        {"cry", S::SOUND_CRY},     {"watch", S::SOUND_WATCH}, {"laugh", S::SOUND_LAUGH}, {"tense", S::SOUND_TENSED},
        {"sobbing", S::SOUND_SOB}, {"clap", S::SOUND_CLAP},   {"drop", S::SOUND_DROP},
    };
    static const std::map<std::string, int> perLevel[4] = {
        {{"watch1", S::SOUND_WATCH1}, {"watch2", S::SOUND_WATCH2}, {"tense1", S::SOUND_TENSED1},
         {"tense2", S::SOUND_TENSED2}, {"sobbing1", S::SOUND_SOB1}, {"sobbing2", S::SOUND_SOB2},
         {"toy", S::SOUND_TOY}, {"lolly", S::SOUND_LOLLY}, {"cookie", S::SOUND_COOKIE}, {"ok", S::SOUND_OK},
         {"beat", S::SOUND_SPOON}, {"bbye", S::SOUND_BBYE}, {"gbye", S::SOUND_GBYE}, {"clock", S::SOUND_CLOCK},
         {"bye", S::SOUND_BYE}, {"hurray", S::SOUND_HURRAY}, {"shout", S::SOUND_SHOUT}, {"door", S::SOUND_DOOR},
         {"doorclose", S::SOUND_DOORCLOSE}},
        {{"horse", S::SOUND_HORSE}},
        {{"prayer", S::SOUND_PRAYER}, {"eat", S::SOUND_EAT}, {"momno", S::SOUND_MOMNO}, {"spoon", S::SOUND_SPOON},
         {"cut", S::SOUND_CUT}, {"mouth", S::SOUND_MOUTH}, {"yes", S::SOUND_OK}, {"waterdrop", S::SOUND_WATERDROP},
         {"thanks", S::SOUND_THANKS}, {"bell", S::SOUND_BELL}, {"drink", S::SOUND_DRINK}, {"talk", S::SOUND_TALK},
         {"wait", S::SOUND_WAIT}, {"momwatch", S::SOUND_MOMWATCH}, {"see", S::SOUND_SEE}, {"dont", S::SOUND_DONT},
         {"look", S::SOUND_LOOK}, {"praytime", S::SOUND_PRAYTIME}, {"letseat", S::SOUND_LETSEAT},
         {"turn", S::SOUND_TURN}, {"sayno", S::SOUND_NO}},
        {{"loveumom", S::SOUND_LOVEUMOM}, {"hurray", S::SOUND_HURRAY}, {"well", S::SOUND_WELL},
         {"proud", S::SOUND_PROUD}},
    };
    // The common cues are looked up first, so a level's table cannot give them another sound, and
    // they work for a level number outside 1 to 4 too.
    if (auto it = common.find(cue); it != common.end()) return it->second;
    if (level < 1 || level > 4) return std::nullopt;
    const auto& table = perLevel[level - 1];
    if (auto it = table.find(cue); it != table.end()) return it->second;
    // "sayno" is in the tables of levels 1 and 4 too, with no sound.
    return std::nullopt;
}

}  // namespace game
