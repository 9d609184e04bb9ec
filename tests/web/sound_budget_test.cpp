// When the web build decodes its sounds: after a frame, unless the game already kept the page busy
// since the last one; never put off two frames running.
#include <gtest/gtest.h>

#include <vector>

#include "../../apps/web/sound_budget.h"

namespace {

using web::SoundBudget;

TEST(WebSoundBudget, DecodingWaitsAFrameAfterABusyOneButNeverTwo) {
    constexpr double kMs = SoundBudget::kMs, kOneShot = SoundBudget::kOneShotMs;
    struct Frame {
        std::vector<double> inputMs;   // the game's input handlers before the frame
        double frameMs;
        bool oneShotWaits;
        double budget;
    };
    struct Case {
        const char* what;
        std::vector<Frame> frames;
    };
    const std::vector<Case> cases = {
        {"quiet frames", {{{}, 3, false, kMs}, {{}, 15.9, false, kMs}}},
        {"a one-shot waits", {{{}, 3, true, kOneShot}}},
        {"a tap that changed the screen, then its first picture", {{{9}, 8, true, 0}, {{}, 1, true, kOneShot}}},
        {"input over several calls is added up", {{{6, 6, 6}, 0, false, 0}}},
        {"input alone, under a refresh", {{{10}, 5, false, kMs}}},
        {"busy in the frame alone", {{{}, 20, false, 0}, {{}, 2, false, kMs}}},
        {"always busy: every other frame decodes",
         {{{}, 30, false, 0}, {{}, 30, false, kMs}, {{}, 30, false, 0}, {{}, 30, true, kOneShot}}},
        {"input counts for one frame only", {{{20}, 1, false, 0}, {{}, 1, false, kMs}, {{}, 1, false, kMs}}},
    };
    for (const auto& c : cases) {
        SoundBudget b;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            for (double ms : c.frames[i].inputMs) b.spentOutside(ms);
            EXPECT_EQ(b.next(c.frames[i].frameMs, c.frames[i].oneShotWaits), c.frames[i].budget) << c.what << ", frame " << i;
        }
    }
}

}  // namespace
