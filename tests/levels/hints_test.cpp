// The shared hint helpers that levels 2 to 4 will lean on: the delayed bubble and the cue words.
#include <gtest/gtest.h>

#include "game/levels/Hints.h"
#include "game/sound/SoundController.h"

namespace {

using game::SoundController;

// A bubble requested with the delay comes up on the 8th tick after the request, once.
TEST(Hints, TheDelayedBubbleComesUpOnTheEighthTick) {
    int hintCount = 0;
    bool due = true;
    int cameOn = 0, times = 0;
    for (int tick = 1; tick <= 30; ++tick)
        if (game::delayedBubbleDue(hintCount, due)) {
            cameOn = tick;
            ++times;
        }
    EXPECT_EQ(cameOn, 8);
    EXPECT_EQ(times, 1);
    EXPECT_FALSE(due);
    EXPECT_EQ(hintCount, 22) << "the count goes on whether a bubble is due or not";
}

TEST(Hints, EachLevelPlaysItsOwnCueWords) {
    struct Case { int level; const char* cue; int sound; };   // -1: plays nothing
    for (Case c : {Case{1, "drop", SoundController::SOUND_DROP}, Case{4, "cry", SoundController::SOUND_CRY},
                   Case{1, "beat", SoundController::SOUND_SPOON}, Case{3, "spoon", SoundController::SOUND_SPOON},
                   Case{3, "yes", SoundController::SOUND_OK}, Case{3, "sayno", SoundController::SOUND_NO},
                   Case{1, "sayno", -1}, Case{4, "sayno", -1}, Case{2, "horse", SoundController::SOUND_HORSE},
                   Case{1, "horse", -1}, Case{4, "hurray", SoundController::SOUND_HURRAY},
                   Case{3, "hurray", -1}, Case{1, "no such cue", -1}, Case{9, "beat", -1}}) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.cue);
        auto sound = game::effectSound(c.level, c.cue);
        if (c.sound < 0) {
            EXPECT_FALSE(sound.has_value());
        } else {
            ASSERT_TRUE(sound.has_value());
            EXPECT_EQ(*sound, c.sound);
        }
    }
}

}  // namespace
