#include "game/characters/Moods.h"

#include <initializer_list>
#include <vector>

#include "game/shell/MainClass.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

using S = SoundController;
using Set = std::vector<int>;

// The frame handlers hold a reference to their set, so a set must live as long as they do. One
// built inside registerMoods would leave them dangling.
const Set kBaby = {S::SOUND_CRY, S::SOUND_WATCH, S::SOUND_TENSED, S::SOUND_SOB, S::SOUND_LAUGH, S::SOUND_CLAP};
// The same six and the spoon, which frames 9, 11 and 12 of the level 1 clip keep. With kBaby
// there, her other poses would let the spoon beat run on.
const Set kBabySpoon = {S::SOUND_CRY, S::SOUND_WATCH, S::SOUND_TENSED, S::SOUND_SOB,
                        S::SOUND_LAUGH, S::SOUND_CLAP, S::SOUND_SPOON};
const Set kGirl = {S::SOUND_WATCH1, S::SOUND_TENSED1, S::SOUND_SOB1};
const Set kBoy = {S::SOUND_WATCH2, S::SOUND_TENSED2, S::SOUND_SOB2};

constexpr int kNone = -1;

// Stops every sound of the set but `keep`.
void hush(const Set& set, int keep) {
    // Without a controller there is nothing to silence, and the rest of the frame's handler has
    // still done its work.
    SoundController* sound = MainClass::soundController;
    if (!sound) return;
    for (int id : set)
        if (id != keep) sound->stopSound(id);
}

// Bits to be joined with |: kStop | kChildrenOff is 3 and sets off both steps.
enum Extra { kPlain = 0, kStop = 1, kChildrenOff = 2, kSelfOn = 4, kSelfOff = 8 };

// frames refers to a temporary array, so a row is good only within the bindMoods call it is
// written in.
struct MoodFrame {
    std::initializer_list<int> frames;
    int keep;        // the sound this pose keeps, or kNone
    int extra = kPlain;
};

// Registers one handler for each frame of each row, with keep and extra copied into it. Frame 3 of
// Mc_Babysittingin02_726 keeps the laugh and so stops the other six of its seven sounds.
void bindMoods(eng::ClassRegistry& r, const char* cls, const Set& set, std::initializer_list<MoodFrame> rows) {
    for (const MoodFrame& row : rows)
        for (int frame : row.frames)
            r.onFrame(cls, frame, [&set, keep = row.keep, extra = row.extra](eng::Clip& c) {
                if (extra & kStop) c.stop();
                if (extra & kChildrenOff) c.mouseChildren = false;
                if (extra & kSelfOn) c.mouseEnabled = true;
                if (extra & kSelfOff) c.mouseEnabled = false;
                hush(set, keep);
            });
}

// A frame that stops the clip and switches its input without touching any sound.
void bindQuiet(eng::ClassRegistry& r, const char* cls, int frame, int extra) {
    r.onFrame(cls, frame, [extra](eng::Clip& c) {
        if (extra & kStop) c.stop();
        if (extra & kChildrenOff) c.mouseChildren = false;
        if (extra & kSelfOn) c.mouseEnabled = true;
        if (extra & kSelfOff) c.mouseEnabled = false;
    });
}


}  // namespace

void registerMoods(eng::ClassRegistry& r) {
    // Quoby seated, level 3.
    bindMoods(r, "Mc_Babysittingin02copy_431", kBaby,
              {{{1}, kNone, kStop},
               {{3}, S::SOUND_CRY},
               {{4, 8}, S::SOUND_LAUGH},
               {{5, 33}, S::SOUND_WATCH},
               {{6, 17, 23, 32}, S::SOUND_TENSED},
               {{7}, S::SOUND_SOB},
               {{9}, S::SOUND_CLAP},
               {{11, 12, 14, 15, 16, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 31, 35, 36, 37, 38, 39, 40, 41, 42, 44,
                 45, 46, 47, 48, 49, 50, 51, 53, 55, 56},
                kNone}});
    // Quoby seated, level 1 (her spoon-banging frames keep the beat going).
    bindMoods(r, "Mc_Babysittingin02_726", kBabySpoon,
              {{{1}, kNone, kStop},
               {{2}, S::SOUND_CRY},
               {{3, 7}, S::SOUND_LAUGH},
               {{4}, S::SOUND_WATCH},
               {{5}, S::SOUND_TENSED},
               {{6}, S::SOUND_SOB},
               {{9, 11, 12}, S::SOUND_SPOON},
               {{8, 10, 15}, kNone},
               // Lifted out of her chair: the whole clip takes a tap, and she is quiet.
               {{14}, kNone, kStop | kChildrenOff}});
    // The girl, level 1.
    bindMoods(r, "Mc_Baby02sitting_763", kGirl,
              {{{1}, kNone, kStop | kChildrenOff},
               {{4}, S::SOUND_WATCH1},
               {{5}, S::SOUND_TENSED1},
               {{6}, S::SOUND_SOB1},
               {{2, 3, 7, 8, 10, 11, 12}, kNone}});
    // Quoby standing, level 1: one quiet frame for each of the six toys.
    bindMoods(r, "Mc_Babystanding3_4in3step_687", kBaby,
              {{{1}, kNone, kStop},
               {{2}, S::SOUND_CRY},
               {{3, 7}, S::SOUND_LAUGH},
               {{4}, S::SOUND_WATCH},
               {{5}, S::SOUND_TENSED},
               {{6}, S::SOUND_SOB},
               {{8}, S::SOUND_CLAP},
               {{9, 10, 11, 12, 13, 14}, kNone},
               {{15}, kNone}});   // carried: quiet
    // Quoby standing, level 3: a tap on her names the clip itself.
    bindMoods(r, "Mc_BabyStandingsaythanku_380", kBaby,
              {{{1}, kNone, kStop | kChildrenOff},   // not there yet, or carried: quiet
               {{4}, kNone},
               {{5}, S::SOUND_CRY},
               {{6}, S::SOUND_LAUGH},
               {{7}, S::SOUND_WATCH},
               {{8}, S::SOUND_TENSED},
               {{9}, S::SOUND_SOB}});
    // Quoby on the rocking horse, level 2.
    bindQuiet(r, "houres1_190", 1, kStop | kChildrenOff);
    bindMoods(r, "houres1_190", kBaby,
              {{{2}, S::SOUND_WATCH},
               {{3}, S::SOUND_TENSED},
               {{4}, S::SOUND_SOB},
               {{5}, S::SOUND_CRY},
               {{6}, S::SOUND_CLAP},
               {{7}, S::SOUND_LAUGH},
               {{8, 9}, kNone}});
    // The boy, level 1.
    bindMoods(r, "Mc_boy_742", kBoy,
              {{{1}, kNone, kStop | kChildrenOff},
               {{3}, S::SOUND_WATCH2},
               {{4}, S::SOUND_TENSED2},
               {{5}, S::SOUND_SOB2},
               {{2, 6, 7, 8, 9, 10}, kNone}});
}

}  // namespace game
