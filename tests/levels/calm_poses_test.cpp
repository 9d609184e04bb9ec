// Calm poses are quiet: every calm pose ("normal", "blank", the "...normal" poses) of every mood
// clip of levels 1 to 4 silences the whole set of that child's mood sounds, so that no cry, sob or
// clap runs on while the child is shown calm. A child is made to cry (or a friend to sob) by her
// own idle reaction, the clip is sent to the calm pose, and a few ticks later none of the set
// plays.
#include <memory>
#include <set>

#include "engine/library.h"
#include "engine/library_io.h"
#include "support/game_library.h"
#include "levels/level1_player.h"
#include "levels/level2_player.h"
#include "levels/level3_player.h"
#include "levels/level4_player.h"

namespace {

using shelltest::json;
using shelltest::Player;
using S = game::SoundController;

const eng::Library& library() { return testlib::gameLibrary(); }

bool calm(const std::string& label) {
    return label == "normal" || label == "blank" ||
           (label.size() > 6 && label.compare(label.size() - 6, 6, "normal") == 0);
}

std::vector<std::string> calmLabels(const std::string& cls) {
    std::vector<std::string> out;
    const eng::ClipClass* c = library().findClass(cls);
    EXPECT_NE(c, nullptr) << cls;
    if (c)
        for (const auto& [frame, label] : c->labels)
            if (calm(label)) out.push_back(label);
    return out;
}

std::set<int> playing(Player& p, const std::set<int>& set) {
    std::set<int> out;
    const json report = p.sounds();
    for (const auto& ch : report["channels"])
        if (ch["kind"] == "effect" && set.count(ch["id"].get<int>())) out.insert(ch["id"].get<int>());
    return out;
}

const std::set<int> kBaby = {S::SOUND_CRY, S::SOUND_WATCH, S::SOUND_TENSED, S::SOUND_SOB, S::SOUND_LAUGH, S::SOUND_CLAP};
const std::set<int> kGirl = {S::SOUND_WATCH1, S::SOUND_TENSED1, S::SOUND_SOB1};
const std::set<int> kBoy = {S::SOUND_WATCH2, S::SOUND_TENSED2, S::SOUND_SOB2};

struct Child {
    std::string clip;     // the mood clip, in the level
    std::string voice;    // the clip whose idle reaction makes the set sound
    std::set<int> set;    // its mood sounds
};

// Each calm pose of each child, after her voice (or her sister clip's) has started to cry or sob.
void expectCalmPosesQuiet(Player& p, const std::vector<Child>& children) {
    for (const Child& child : children) {
        const std::string cls = p.get("@level." + child.clip)["class"].get<std::string>();
        const std::vector<std::string> labels = calmLabels(cls);
        EXPECT_FALSE(labels.empty()) << cls;
        for (const std::string& label : labels) {
            SCOPED_TRACE(child.clip + " (" + cls + ") at \"" + label + "\"");
            // Off the pose first: a clip sent to the frame it stands on runs no action.
            if (child.clip != child.voice) p.cmd("goto @level." + child.clip + " watch");
            // Sobbing, she cries at her next idle step (a friend steps back to tense).
            p.cmd("goto @level." + child.voice + " sobbing");
            p.forgetSounds();
            bool sounding = false;
            for (int t = 0; t < 120 && !sounding; ++t) {
                p.tick();
                sounding = !playing(p, child.set).empty();
            }
            ASSERT_TRUE(sounding) << "no mood sound started";
            p.cmd("goto @level." + child.clip + " " + label);
            p.tick(3);
            EXPECT_TRUE(playing(p, child.set).empty()) << "a mood sound runs on in a calm pose";
        }
    }
}

TEST(CalmPoses, Level1) {
    level1test::Level1 p;
    expectCalmPosesQuiet(p, {{"quoby", "quoby", kBaby}, {"quoby1", "quoby", kBaby}});
    // Each friend's idle reaction runs while her bubble is up: the boy asks first, the girl once
    // he has his biscuit.
    level1test::Level1 friends;
    friends.until([&] { return friends.ready("bhint", "h_cookie"); });
    expectCalmPosesQuiet(friends, {{"boy", "boy", kBoy}});
    friends.cmd("goto @level.boy normal");
    friends.carry("cookie", "boy");
    friends.until([&] { return friends.visible("ghint"); });
    expectCalmPosesQuiet(friends, {{"girl", "girl", kGirl}});
}

TEST(CalmPoses, Level2) {
    level2test::Level2 p;
    p.waitForTrolley();   // the bubble is up: the horse's idle reaction runs
    expectCalmPosesQuiet(p, {{"horse", "horse", kBaby}});
}

TEST(CalmPoses, Level3) {
    level3test::Level3 p;
    expectCalmPosesQuiet(p, {{"quoby", "quoby", kBaby}, {"quoby1", "quoby", kBaby}});
}

TEST(CalmPoses, Level4) {
    level4test::Level4 p;
    expectCalmPosesQuiet(p, {{"quoby", "quoby", kBaby}});
}

}  // namespace
