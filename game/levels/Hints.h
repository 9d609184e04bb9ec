// Speech bubbles, the pointing hand and a waiting child's moods, shared by the four levels; and
// how a cue word finds its sound.
#pragma once

#include <optional>
#include <string>

#include "engine/display.h"

namespace game {

class Step;

// A bubble names its demand by the label its inner clip `hint` shows.
std::string innerLabel(const eng::Clip* bubble);
void setInnerLabel(eng::Clip* bubble, const std::string& label);
// Shows the bubble, plays its entry from frame 2 and names the demand.
void showBubble(eng::Clip* bubble, const std::string& label);
// Visible, standing at "end" and naming `label`.
bool bubbleReady(const eng::Clip* bubble, const std::string& label);

// How a waiting child's idle counter steps its mood.
struct IdleMoods {
    int watchAt = 60;           // "normal" turns to "watch" at exactly this count
    int stepAt = 70;            // later steps come at this count or more
    const char* watch = "watch";
    const char* tense = "tense";
    const char* sobbing = "sobbing";
    const char* cry = "cry";    // null: sobbing turns back to tense (the friends never cry)
    // "watch" turns to "tense" only while a demand waits (a baby who only frets over a demand); else it
    // calms to "normal".
    bool watchNeedsDemand = false;
};
// One tick of a child's idle reaction, on its own counter.
void idleReaction(Step& level, eng::Clip& child, int& counter, const IdleMoods& moods, bool demandPending);

// The delayed bubble: true on the tick it comes up (8 ticks after the request); counts every tick.
bool delayedBubbleDue(int& hintCount, bool& due);

// The sound of a cue word every level knows (the children's moods and the drop), or none.
std::optional<int> commonEffect(const std::string& cue);
// The sound of a cue word in a level (1 to 4), or none: the common ones, then the level's own.
std::optional<int> effectSound(int level, const std::string& cue);

}  // namespace game
