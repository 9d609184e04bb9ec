// Level 1 played through the simulator: the whole evening, its timings, and how it ends.
#include <algorithm>
#include <set>

#include "levels/level1_player.h"

namespace {

using level1test::json;
using level1test::Level1;
using namespace level1test;

bool happened(Level1& p, const char* op, int id) {
    json report = p.sounds();   // kept: the loop runs over a part of it
    for (const auto& e : report["events"])
        if (e["op"] == op && e["id"] == id) return true;
    return false;
}
bool started(Level1& p, int id) { return happened(p, "start", id); }

// From the beating spoon to the level-up panel and on to the page of level 2, for several seeds.
TEST(Level1Course, PlaysFromTheFirstTickToThePanelAndOn) {
    for (int seed : {1, 2, 5, 11}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level1 p(seed);
        EXPECT_EQ(p.label("quoby"), "beat");
        EXPECT_EQ(p.label("boy"), "teddy");
        EXPECT_EQ(p.label("girl"), "doll");
        EXPECT_FALSE(p.visible("quoby1"));
        EXPECT_FALSE(p.visible("table1"));

        p.serveSnacks();
        EXPECT_EQ(p.lv()["askhintCount"], 2);
        EXPECT_EQ(p.lv()["gameScore"], 200);
        p.until([&] { return p.frame("clock") == 2; });
        p.until([&] { return p.label("boy") == "bye"; });
        EXPECT_EQ(p.frame("clock"), 1) << "the bird stops when the friends say goodbye";
        p.toDoorHand();
        p.openDoor();
        EXPECT_EQ(p.frame("door"), 1);
        EXPECT_TRUE(p.visible("boyhand"));
        p.leadOut();
        EXPECT_EQ(p.frame("boy1"), 2);
        EXPECT_EQ(p.frame("girl1"), 2);
        EXPECT_EQ(p.frame("door"), 2) << "the second friend out closes the door";
        p.giveSpoon();
        EXPECT_EQ(p.label("quoby"), "beat");
        p.until([&] { return p.frame("mom") == 2; });
        EXPECT_TRUE(p.visible("table1"));
        p.cleanHands();
        EXPECT_EQ(p.label("mom"), "rubhand");
        p.toCorner();
        EXPECT_EQ(p.lv()["currentBaby"], "quoby1");
        EXPECT_TRUE(p.visible("quoby1"));
        auto order = p.putToysAway();
        EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), toys().begin(), toys().end()));
        EXPECT_EQ(p.lv()["totalToyCount"], 6);
        for (const auto& toy : toys()) EXPECT_EQ(p.frame("place" + toy), 1) << toy << " is in its place";
        EXPECT_EQ(p.frame("tv"), 3) << "the remote put away turns the television off";
        p.backToChair();
        EXPECT_EQ(p.label("quoby"), "happy");
        p.until([&] { return p.get("@level.levelUp")["frameLabel"] == "middle"; });
        json l = p.lv();
        EXPECT_EQ(l["gameScore"], 1500) << "15 successes";
        p.press("@level.*btnNext");
        json s = p.state();
        EXPECT_EQ(s["screen"], "tutorial");
        EXPECT_EQ(s["currentLevel"], 2);
        EXPECT_EQ(s["totalScore1"], l["gameScore"].get<int>() + l["bonusScore"].get<int>());
    }
}

// The cuckoo's fourth call brings the dinner call: Quoby's and the girl's bubbles, the table, the
// plate and the spoon, with both friends looking up, and all of it stays on screen a while before
// Quoby's fourth cheer sends the friends to their goodbyes.
TEST(Level1Course, TheDinnerCallIsSeenBeforeTheGoodbyes) {
    for (int seed : {1, 2, 5, 11}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level1 p(seed);
        p.serveSnacks();
        int seen = 0;
        bool cheeredDuringCall = false;
        p.until([&] {
            if (p.label("boy") == "bye") return true;
            bool call = p.visible("hint") && p.asked() == "dinnerdiag" && p.visible("ghint") &&
                        p.asked("ghint") == "girldiag" && p.visible("table1") && p.visible("plate") &&
                        p.visible("spoon") && p.label("boy") == "lookup" && p.label("girl") == "lookup";
            if (call) {
                ++seen;
                if (p.lv()["hurrayCount"] > 0) cheeredDuringCall = true;
            }
            return false;
        }, 400);
        EXPECT_GE(seen, 25) << "the dinner call stays up at least a second";
        EXPECT_TRUE(cheeredDuringCall) << "Quoby cheers at the dinner call";
        EXPECT_GE(p.lv()["cuckooCount"], 4) << "the bird calls on until the goodbyes";
        EXPECT_FALSE(p.visible("hint"));
        EXPECT_FALSE(p.visible("ghint"));
        EXPECT_TRUE(p.visible("table1")) << "dinner is laid until Quoby gets her spoon back";
        EXPECT_EQ(p.label("quoby"), "bye");
    }
}

// Wherever the pointing hand points, a press on its drawing reaches what lies under it.
TEST(Level1Course, APressOnThePointingHandReachesWhatLiesBelow) {
    Level1 p(1);
    for (int frame = 2; frame <= 8; ++frame) {
        SCOPED_TRACE("hand frame " + std::to_string(frame));
        p.cmd("goto @level.hand " + std::to_string(frame));
        json box = p.get("@level.hand")["bounds"];
        json hit = p.cmd("down " + std::to_string(box[0].get<double>() + box[2].get<double>() / 2) + " " +
                         std::to_string(box[1].get<double>() + box[3].get<double>() / 2));
        EXPECT_EQ(hit["path"].get<std::string>().rfind("@level.hand", 0), std::string::npos) << hit.dump();
    }
}

// The first snack demand comes n + 1 ticks after the third beat sets the order to n (10 to 19).
TEST(Level1Course, TheFirstSnackComesElevenToTwentyTicksAfterTheThirdBeat) {
    std::set<std::string> firsts;
    for (int seed : {1, 2, 3, 4, 6, 8}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level1 p(seed);
        p.until([&] { return p.lv()["busy"] == false; });
        EXPECT_EQ(p.lv()["beatCount"], 3);
        int n = p.lv()["orderTime"].get<int>();
        EXPECT_GE(n, 10);
        EXPECT_LE(n, 19);
        int waited = p.until([&] { return p.visible("bhint") || p.visible("ghint"); });
        EXPECT_EQ(waited, n + 1);
        EXPECT_FALSE(p.visible("bhint") && p.visible("ghint")) << "never both snack bubbles";
        firsts.insert(p.lv()["currentDemand"].get<std::string>());
        json report = p.sounds();
        for (const auto& c : report["channels"])
            for (int id : {S::SOUND_SPOON, S::SOUND_TOY})
                if (c["kind"] == "effect") {
                    EXPECT_NE(c["id"], id) << "drawing an order silences the play";
                }
    }
    EXPECT_EQ(firsts.size(), 2u) << "either friend may ask first";
}

// The other friend asks as soon as the first is served; a friend is served only from its own
// bubble at "end".
TEST(Level1Course, TheSecondFriendAsksAtOnceAndOnlyTheAskingFriendTakesASnack) {
    Level1 p(3);
    p.until([&] { return p.ready("bhint", "h_cookie") || p.ready("ghint", "h_glolly"); });
    bool boyFirst = p.ready("bhint", "h_cookie");
    // The other snack on the friend who asks: no rule takes it.
    p.tap(boyFirst ? "glolly" : "cookie");
    p.tick();
    p.tap(boyFirst ? "boy" : "girl");
    EXPECT_EQ(p.lv()["askhintCount"], 0);
    p.tick(12);
    p.tap(boyFirst ? "cookie" : "glolly");
    p.tick();
    p.tap(boyFirst ? "boy" : "girl");
    EXPECT_EQ(p.lv()["askhintCount"], 1);
    EXPECT_EQ(p.label(boyFirst ? "boy" : "girl"), boyFirst ? "cookie" : "lolly");
    EXPECT_TRUE(p.visible(boyFirst ? "ghint" : "bhint")) << "the other bubble comes up on the same press";
    EXPECT_FALSE(p.visible(boyFirst ? "bhint" : "ghint"));
}

// Quoby left waiting: she looks on at 60, then each 70 ticks tense, sobbing, crying, sobbing, with
// the voice of each mood and only that one.
TEST(Level1Course, AWaitingBabyLooksOnThenGrowsTenseSobsAndCries) {
    Level1 p(2);
    p.serveSnacks();
    p.toDoorHand();
    p.openDoor();
    p.leadOut();
    // She asks for her spoon and is left waiting.
    ASSERT_EQ(p.label("quoby"), "normal");
    ASSERT_TRUE(p.lv()["quobyHintCalled"]);
    p.forgetSounds();
    struct Step { const char* mood; int sound; };
    std::vector<Step> steps = {{"watch", S::SOUND_WATCH}, {"tense", S::SOUND_TENSED}, {"sobbing", S::SOUND_SOB},
                               {"cry", S::SOUND_CRY}, {"sobbing", S::SOUND_SOB}};
    long long last = p.now() - p.lv()["responseTime"].get<int>();
    bool first = true;
    for (const Step& s : steps) {
        p.until([&] { return p.label("quoby") == s.mood; }, 400);
        long long at = p.now();
        // The count of 60 is seen on the 61st tick after the reset; later steps come 70 apart.
        EXPECT_EQ(at - last, first ? 61 : 70) << s.mood;
        EXPECT_TRUE(started(p, s.sound)) << s.mood;
        last = at;
        first = false;
    }
    // Only the sobbing voice goes on.
    json channels = p.sounds()["channels"];
    for (int mood : {S::SOUND_WATCH, S::SOUND_TENSED, S::SOUND_CRY})
        for (const auto& c : channels)
            if (c["kind"] == "effect") {
                EXPECT_NE(c["id"], mood);
            }
}

// The girl looks on at 50; the friends never cry: tense and sobbing take turns.
TEST(Level1Course, AWaitingFriendLooksOnAtFiftyAndNeverCries) {
    Level1 p(1);
    p.until([&] { return p.ready("ghint", "h_glolly") || p.ready("bhint", "h_cookie"); });
    if (p.ready("bhint", "h_cookie")) {   // serve the boy so that the girl waits
        p.tap("cookie");
        p.tick();
        p.tap("boy");
    }
    p.until([&] { return p.visible("ghint"); });
    long long from = p.now() - p.lv()["girlresponseTime"].get<int>();
    p.until([&] { return p.label("girl") == "watch"; }, 200);
    EXPECT_EQ(p.now() - from, 51) << "her count of 50 is seen on the 51st tick";
    std::vector<std::string> moods;
    for (int i = 0; i < 4; ++i) {
        std::string was = p.label("girl");
        p.until([&] { return p.label("girl") != was; }, 200);
        moods.push_back(p.label("girl"));
    }
    EXPECT_EQ(moods, (std::vector<std::string>{"tense", "sobbing", "tense", "sobbing"}));
}

// The winning drop opens a fill window: the panel starts 8 ticks later; the goal reached without a
// window open waits the full 15.
TEST(Level1Course, ThePanelFollowsTheGoalAfterEightOrFifteenTicks) {
    {
        Level1 p(4);
        p.playToCorner();
        p.putToysAway();
        p.until([&] { return p.ready("hint", "h_quoby"); });
        p.tap("quoby1.babyhit");
        p.tick();
        p.until([&] { return p.lv()["timeCounter1"] == 0; }, 40);
        p.tap("quoby");
        ASSERT_EQ(p.label("quoby"), "happy");
        int waited = p.until([&] { return p.state()["levelup"].get<bool>(); }, 40);
        EXPECT_EQ(waited, 8);
        EXPECT_EQ(p.get("@level.gameBar")["frame"], 100);
    }
    {
        Level1 p(4);
        p.cmd("goto @level.quoby happy");
        int waited = p.until([&] { return p.state()["levelup"].get<bool>(); }, 40);
        EXPECT_EQ(waited, 15);
    }
}

// Left alone the level runs out of time on the 4,500th tick and the lose screen follows.
TEST(Level1Course, TimeOutLosesOnTheTickTheClockShowsZero) {
    Level1 p(1);
    p.tick(4499);
    EXPECT_EQ(p.screen(), "level");
    EXPECT_EQ(p.get("@level.txtTime")["text"], "00:01");
    p.tick();
    json s = p.state();
    EXPECT_EQ(s["screen"], "youlose");
    EXPECT_EQ(s["totalScore1"], 0);
}

}  // namespace
