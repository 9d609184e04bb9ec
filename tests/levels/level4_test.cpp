// Level 4 played through the simulator: clearing the table from the trolley's arrival to the hug,
// its order timings, wrong hand-overs, the pointing hand, and how it ends.
#include <algorithm>
#include <set>

#include "levels/level4_player.h"

namespace {

using level4test::json;
using level4test::Level4;
using namespace level4test;

// The effects started since the last look.
std::set<int> startedSince(Level4& p) {
    std::set<int> ids;
    json report = p.sounds();   // kept: the loop runs over a part of it
    for (const auto& e : report["events"])
        if (e["op"] == "start" && e["kind"] == "effect") ids.insert(e["id"].get<int>());
    return ids;
}
bool started(Level4& p, int id) { return startedSince(p).count(id) > 0; }
bool playing(Level4& p, int id) {
    json report = p.sounds();
    for (const auto& c : report["channels"])
        if (c["kind"] == "effect" && c["id"] == id) return true;
    return false;
}

// From the trolley's arrival to the level-up panel and on to the win screen, for several seeds.
TEST(Level4Course, PlaysFromTheFirstTickToTheWinScreen) {
    for (int seed : {1, 2, 5, 11}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level4 p(seed);
        EXPECT_EQ(p.label("mom"), "normal");
        EXPECT_EQ(p.label("quoby"), "normal");
        EXPECT_EQ(p.frame("chicken"), 3);
        EXPECT_EQ(p.frame("cake"), 2);
        EXPECT_EQ(p.frame("rice"), 3);
        EXPECT_EQ(p.frame("fish"), 3);
        EXPECT_FALSE(p.visible("hint"));
        EXPECT_EQ(p.frame("trolly"), 1) << "the trolley is away";

        auto order = p.clearDishes();
        EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), dishes().begin(), dishes().end()));
        p.until([&] { return p.lv()["totalToyCount"] == 6; });
        auto asks = p.clearPlatesAndNapkins();
        EXPECT_EQ(asks, (std::vector<std::string>{"bunch1", "bunch2", "h_napkin2", "h_napkin1"}));
        for (const auto& thing : tableThings()) {
            EXPECT_EQ(p.label(thing), "blank") << thing << " stays with mom";
            EXPECT_FALSE(p.get(thing)["mouseEnabled"].get<bool>()) << thing;
        }
        p.hug();
        EXPECT_EQ(p.label("mom"), "holdbaby");
        EXPECT_EQ(p.label("quoby"), "blank");
        p.toPanel();
        json l = p.lv();
        EXPECT_EQ(l["gameScore"], 1100) << "eleven hand-overs";
        EXPECT_EQ(p.label("mom"), "happy");
        p.press("@level.*btnNext");
        json s = p.state();
        EXPECT_EQ(s["screen"], "youwin");
        EXPECT_EQ(s["totalScore4"], l["gameScore"].get<int>() + l["bonusScore"].get<int>());
    }
}

// Each thing appears on the trolley, "dirty", when mom puts it there; never before.
TEST(Level4Course, EachThingAppearsOnTheTrolleyDirtyWhenMomPutsItThere) {
    Level4 p(3);
    p.until([&] { return p.frame("trolly") == 3; });
    for (const auto& thing : tableThings()) {
        json t = p.get("trolly.t" + thing);
        EXPECT_FALSE(t["visible"].get<bool>()) << thing;
        EXPECT_EQ(t["label"], "dirty") << thing;
        EXPECT_FALSE(t["mouseEnabled"].get<bool>()) << thing;
    }
    std::string first = p.nextWanted();
    p.handOver(first);
    EXPECT_EQ(p.label("mom"), first);
    p.until([&] { return p.visible("trolly.t" + first); }, 20);
    EXPECT_EQ(p.get("trolly.t" + first)["label"], "dirty");
    for (const auto& thing : tableThings())
        if (thing != first) {
            EXPECT_FALSE(p.visible("trolly.t" + thing)) << thing;
        }
    p.until([&] { return p.lv()["totalToyCount"] == 1; }, 20);
    EXPECT_EQ(p.label("mom"), "normal");
    // A press on mom or on the trolley, even on a thing that stands on it, picks nothing up.
    p.tapMom();
    p.tick();
    EXPECT_EQ(p.carried(), "");
    EXPECT_EQ(p.lv()["targetObject"], "mom");
    EXPECT_EQ(p.tapAt(722, 380), "trolly") << "its top shelf";
    for (const std::string& on : {std::string("trolly.bunch2"), std::string("trolly.tnapkin"), "trolly.t" + first}) {
        auto [x, y] = p.middle(on);
        std::string hit = p.tapAt(x, y);
        EXPECT_TRUE(hit == "trolly" || hit == "trollyhit2") << on << " names " << hit;
        p.tick();
        EXPECT_EQ(p.carried(), "") << on;
    }
}

// The trolley comes on tick 8 and the first order on tick 8 + orderTime + 1 (29 to 38).
TEST(Level4Course, TheFirstOrderComesOnTick8PlusTheOrderDelayPlusOne) {
    std::set<std::string> firsts;
    std::set<int> delays;
    for (int seed : {1, 2, 3, 4, 6, 8, 9}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level4 p(seed);
        int n = p.lv()["orderTime"].get<int>();
        EXPECT_GE(n, 20);
        EXPECT_LE(n, 29);
        delays.insert(n);
        EXPECT_TRUE(p.lv()["busy"].get<bool>());
        p.tick(7);
        EXPECT_EQ(p.frame("trolly"), 1);
        EXPECT_EQ(p.lv()["orderTime"], n) << "no countdown before the trolley is called";
        p.tick();
        EXPECT_EQ(p.frame("trolly"), 2) << "the trolley is called on tick 8";
        EXPECT_FALSE(p.lv()["busy"].get<bool>());
        int waited = p.until([&] { return p.visible("hint"); }, 60);
        EXPECT_EQ(8 + waited, 8 + n + 1);
        json l = p.lv();
        EXPECT_TRUE(l["quobyHintCalled"].get<bool>());
        EXPECT_TRUE(l["busy"].get<bool>());
        EXPECT_EQ(l["orderTime"], -1);
        firsts.insert(l["currentDemand"].get<std::string>());
        EXPECT_EQ(l["foodArray"].size(), 5u);
    }
    EXPECT_GE(firsts.size(), 3u) << "the first dish is drawn by the seed";
    EXPECT_GE(delays.size(), 3u);
}

// After the third dish nothing is counted down until the laugh is over; after the sixth no food
// order ever comes again, and the clap opens the plates.
TEST(Level4Course, NoOrderCountsDownDuringTheLaughNorAfterTheSixthDish) {
    for (int seed : {2, 7}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level4 p(seed);
        for (int i = 0; i < 3; ++i) p.handOver(p.nextWanted());
        p.until([&] { return p.lv()["totalToyCount"] == 3; }, 30);
        EXPECT_EQ(p.label("quoby"), "laugh");
        EXPECT_TRUE(started(p, S::SOUND_LAUGH));
        int held = p.lv()["orderTime"].get<int>();
        int laughTicks = 0;
        while (p.label("quoby") == "laugh" && laughTicks < 200) {
            json l = p.lv();
            EXPECT_TRUE(l["busy"].get<bool>());
            EXPECT_EQ(l["orderTime"], held) << "tick " << laughTicks << " of the laugh";
            EXPECT_LE(l["laughCount"].get<int>(), 3);
            p.tick();
            ++laughTicks;
        }
        EXPECT_GE(laughTicks, 18) << "she laughs three times over";
        json l = p.lv();
        EXPECT_FALSE(l["busy"].get<bool>());
        EXPECT_EQ(l["laughCount"], 0);
        int n = l["orderTime"].get<int>();
        EXPECT_GE(n, 19);   // a fresh 20 to 29, perhaps counted once already
        EXPECT_LE(n, 29);
        for (int i = 0; i < 3; ++i) p.handOver(p.nextWanted());
        p.until([&] { return p.lv()["totalToyCount"] == 6; }, 30);
        EXPECT_EQ(p.label("quoby"), "clap");
        l = p.lv();
        EXPECT_TRUE(l["foodArray"].empty());
        held = l["orderTime"].get<int>();
        std::string last = l["currentDemand"].get<std::string>();
        p.until([&] { return p.ready("bunch1"); }, 100);
        for (int t = 0; t < 300; ++t) {
            json now = p.lv();
            ASSERT_TRUE(now["busy"].get<bool>());
            ASSERT_EQ(now["orderTime"], held);
            ASSERT_EQ(now["currentDemand"], last);
            ASSERT_EQ(p.asked(), "bunch1") << "no dish is asked for again";
            p.tick();
        }
    }
}

// A thing that is not wanted flies back with the drop sound; with a bubble open Quoby grows tense
// and the bar loses two frames; with none open only the drop sound plays.
TEST(Level4Course, AWrongHandOverFliesBackAndCostsTheBarOnlyWhileABubbleIsOpen) {
    Level4 p(4);
    // Before any order: the fish flies back, and that is all.
    p.until([&] { return p.frame("trolly") >= 2; });
    p.tap("fish");
    p.tick();
    EXPECT_EQ(p.label("fish"), "blank");
    p.forgetSounds();
    p.tapMom();
    EXPECT_TRUE(started(p, S::SOUND_DROP));
    EXPECT_EQ(p.label("quoby"), "normal");
    EXPECT_EQ(p.bar(), 1);
    p.tick(11);
    EXPECT_EQ(p.frame("fish"), 3) << "the fish comes back as it was";
    EXPECT_EQ(p.carried(), "");

    // One dish handed over fills the bar a little.
    p.handOver(p.nextWanted());
    std::string wanted = p.nextWanted();
    int bar = p.bar();
    ASSERT_GE(bar, 4);
    const std::string wrong = wanted == "chicken" ? "cake" : "chicken";
    if (p.label(wrong) == "blank") GTEST_SKIP() << "the seed asked for the chicken and the cake first";
    p.tap(wrong);
    p.tick();
    p.forgetSounds();
    p.tapMom();
    auto heard = startedSince(p);
    EXPECT_TRUE(heard.count(S::SOUND_DROP));
    EXPECT_TRUE(heard.count(S::SOUND_TENSED));
    EXPECT_EQ(p.label("quoby"), "tense");
    EXPECT_EQ(p.bar(), bar - 2);
    EXPECT_TRUE(p.lv()["t1Playing"].get<bool>());
    // While it flies nothing can be taken.
    p.tap(wanted);
    EXPECT_EQ(p.carried(), "D" + wrong);
    p.tick(11);
    EXPECT_EQ(p.carried(), "");
    EXPECT_EQ(p.frame(wrong), 2) << "the " << wrong << " comes back on frame 2";
    EXPECT_TRUE(p.get(wrong)["mouseEnabled"].get<bool>());
    EXPECT_EQ(p.lv()["gameScore"], 100);
    p.handOver(wanted);
    EXPECT_EQ(p.lv()["gameScore"], 200);
}

// The two laughs share one counter: the one Quoby shows at "laugh" plays three times before it lets
// the orders go on, the other ("laugh2", kept in her clip) once.
TEST(Level4Course, EachLaughLetsTheOrdersGoOnAfterItsPasses) {
    struct Case { const char* label; int passes; };
    for (Case c : {Case{"laugh", 3}, Case{"laugh2", 1}}) {
        SCOPED_TRACE(c.label);
        Level4 p(3);
        p.nextWanted();
        ASSERT_TRUE(p.lv()["busy"].get<bool>());
        p.cmd(std::string("goto @level.quoby ") + c.label);
        EXPECT_EQ(p.lv()["laughCount"], 1);
        // A pass is 8 ticks: its last frame starts the next pass at once.
        for (int pass = 1; pass < c.passes; ++pass) {
            p.tick(8);
            EXPECT_EQ(p.lv()["laughCount"], pass + 1);
            EXPECT_TRUE(p.lv()["busy"].get<bool>());
        }
        p.tick(7);
        EXPECT_TRUE(p.lv()["busy"].get<bool>());
        EXPECT_EQ(p.label("quoby"), "laugh" + std::string(c.passes == 1 ? "2" : ""));
        p.tick();
        json l = p.lv();
        EXPECT_FALSE(l["busy"].get<bool>());
        EXPECT_EQ(l["laughCount"], 0);
        EXPECT_GE(l["orderTime"].get<int>(), 20);
        EXPECT_LE(l["orderTime"].get<int>(), 29);
        EXPECT_EQ(l["responseTime"], 0);
        EXPECT_EQ(p.label("quoby"), "normal");
    }
}

// Each wrong hand-over while a dish is asked for steps Quoby on (tense, sobbing, crying, and crying
// stays) for two bar frames each time; only the voice of the mood she shows goes on.
TEST(Level4Course, WrongHandOversStepHerMoodsAndOnlyHerLastVoiceGoesOn) {
    Level4 p(10);
    p.handOver(p.nextWanted());
    std::string wanted = p.nextWanted();
    std::string wrong;
    for (const auto& d : dishes())
        if (d != wanted && p.label(d) != "blank") wrong = d;
    ASSERT_FALSE(wrong.empty());
    struct Step { const char* mood; int voice; };
    const Step steps[] = {{"tense", S::SOUND_TENSED}, {"sobbing", S::SOUND_SOB}, {"cry", S::SOUND_CRY}, {"cry", S::SOUND_CRY}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mood);
        int bar = p.bar();
        p.tap(wrong);
        p.tick();
        p.tapMom();
        EXPECT_EQ(p.label("quoby"), s.mood);
        EXPECT_EQ(p.bar(), bar - 2);
        p.tick(11);
        for (int voice : {S::SOUND_WATCH, S::SOUND_TENSED, S::SOUND_CRY, S::SOUND_LAUGH, S::SOUND_SOB, S::SOUND_CLAP})
            EXPECT_EQ(playing(p, voice), voice == s.voice) << voice;
    }
    // The wanted dish handed over calms her and hushes her.
    p.handOver(wanted);
    EXPECT_EQ(p.label("quoby"), "normal");
    EXPECT_FALSE(playing(p, S::SOUND_CRY));
}

// The hand points at mom while the wanted thing is carried, and at each stack of plates when it is
// asked for; it goes back when the thing flies home and rests once it is handed over.
TEST(Level4Course, ThePointingHandFollowsTheWantedThing) {
    Level4 p(5);
    std::string wanted = p.nextWanted();
    EXPECT_EQ(p.frame("hand"), 1);
    p.tap(wanted);
    p.tick();
    EXPECT_EQ(p.frame("hand"), 2);
    p.tapFloor();
    EXPECT_EQ(p.frame("hand"), 2) << "still on its way home";
    p.tick(11);
    EXPECT_EQ(p.frame("hand"), 1);
    p.handOver(wanted);
    EXPECT_EQ(p.frame("hand"), 1);
    for (int i = 1; i < 6; ++i) p.handOver(p.nextWanted());
    p.until([&] { return p.ready("bunch1"); }, 200);
    EXPECT_EQ(p.frame("hand"), 17);
    p.tap("bunch1");
    p.tick();
    EXPECT_EQ(p.frame("hand"), 2);
    p.tapFloor();
    p.tick(11);
    EXPECT_EQ(p.frame("hand"), 17) << "back at the plates";
    p.handOver("bunch1");
    EXPECT_EQ(p.frame("hand"), 1);
    // The second stack taken up before it is asked for: handing it over while the bubble is still
    // opening is a wrong hand-over.
    p.tap("bunch2");
    p.tick();
    p.until([&] { return p.visible("hint"); }, 40);
    ASSERT_NE(p.label("hint"), "end");
    int bar = p.bar();
    p.tapMom();
    EXPECT_TRUE(p.lv()["t1Playing"].get<bool>());
    EXPECT_EQ(p.bar(), bar - 2);
    EXPECT_EQ(p.lv()["gameScore"], 700);
    p.tick(11);
    EXPECT_EQ(p.label("hint"), "end");
    EXPECT_EQ(p.frame("hand"), 18) << "pointing at the second stack";
}

// Wherever the pointing hand points, a press on its drawing reaches what lies under it.
TEST(Level4Course, APressOnThePointingHandReachesWhatLiesBelow) {
    Level4 p(1);
    for (int frame : {2, 3, 17, 18}) {
        SCOPED_TRACE("hand frame " + std::to_string(frame));
        p.cmd("goto @level.hand " + std::to_string(frame));
        auto [x, y] = p.middle("hand");
        json hit = p.cmd("down " + std::to_string(x) + " " + std::to_string(y));
        EXPECT_EQ(hit["path"].get<std::string>().rfind("@level.hand", 0), std::string::npos) << hit.dump();
    }
}

// After the clap: "bunch1", "bunch2", "h_napkin2", "h_napkin1"; then the trolley leaves, mom
// praises Quoby, Quoby jumps, and she asks for mom with the hand on her.
TEST(Level4Course, AfterTheClapTheHintsChainToTheHug) {
    Level4 p(6);
    p.clearDishes();
    p.until([&] { return p.label("quoby") == "clap"; }, 40);
    EXPECT_TRUE(started(p, S::SOUND_CLAP));
    std::vector<std::string> chain;
    for (int i = 0; i < 4; ++i) {
        chain.push_back(p.nextWanted());
        EXPECT_TRUE(p.lv()["quobyHintCalled"].get<bool>());
        p.handOver(thingFor(chain.back()));
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"bunch1", "bunch2", "h_napkin2", "h_napkin1"}));
    p.until([&] { return p.frame("trolly") == 4; }, 40);
    EXPECT_FALSE(p.visible("hint"));
    p.forgetSounds();
    p.until([&] { return p.label("mom") == "saying"; }, 40);
    EXPECT_EQ(p.frame("trolly"), 1) << "the trolley has gone";
    p.until([&] { return p.label("quoby") == "jump"; }, 60);
    auto heard = startedSince(p);
    EXPECT_TRUE(heard.count(S::SOUND_WELL));
    EXPECT_TRUE(heard.count(S::SOUND_HURRAY));
    EXPECT_EQ(p.label("mom"), "normal");
    p.until([&] { return p.ready("h_mom"); }, 60);
    EXPECT_FALSE(playing(p, S::SOUND_HURRAY));
    EXPECT_EQ(p.label("quoby"), "normal");
    EXPECT_EQ(p.frame("hand"), 3);
    EXPECT_EQ(p.lv()["gameScore"], 1000);
}

// Carried, Quoby stays on the pointer wherever she is dropped but on mom, and no mood of hers is
// heard; handed over she says she loves mom, and mom holds her.
TEST(Level4Course, QuobyCarriedStaysOnThePointerUntilSheReachesMom) {
    Level4 p(8);
    p.clearDishes();
    p.clearPlatesAndNapkins();
    p.until([&] { return p.ready("h_mom"); });
    p.tap("quoby.babyhit");
    p.tick();
    EXPECT_EQ(p.carried(), "Dbaby");
    EXPECT_FALSE(p.visible("hint"));
    EXPECT_EQ(p.frame("hand"), 1);
    EXPECT_EQ(p.label("quoby"), "blank");
    EXPECT_FALSE(p.get("quoby")["mouseEnabled"].get<bool>());
    for (auto [x, y] : {std::pair{300.0, 450.0}, std::pair{90.0, 380.0}, std::pair{720.0, 400.0}}) {
        p.tapAt(x, y);
        p.tick();
        EXPECT_EQ(p.carried(), "Dbaby");
        for (int voice : {S::SOUND_WATCH, S::SOUND_TENSED, S::SOUND_CRY, S::SOUND_LAUGH, S::SOUND_SOB, S::SOUND_CLAP})
            EXPECT_FALSE(playing(p, voice)) << voice;
    }
    p.forgetSounds();
    p.tapMom();
    EXPECT_EQ(p.carried(), "");
    EXPECT_EQ(p.label("mom"), "holdbaby");
    EXPECT_TRUE(started(p, S::SOUND_LOVEUMOM));
    EXPECT_EQ(p.lv()["gameScore"], 1100);
}

// The panel comes 15 ticks after the level first sees mom on "happy", 31 ticks after the hug
// began; in between nothing can be picked up and the pause button does nothing.
TEST(Level4Course, ThePanelFollows15TicksAfterMomFirstShowsHappy) {
    for (int seed : {1, 9}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level4 p(seed);
        p.clearDishes();
        p.clearPlatesAndNapkins();
        p.hug();
        int toHappy = p.until([&] { return p.label("mom") == "happy"; }, 60);
        EXPECT_EQ(toHappy, 31);
        EXPECT_FALSE(p.state()["levelup"].get<bool>());
        p.tick();
        EXPECT_TRUE(p.lv()["isClickable"].get<bool>());
        EXPECT_EQ(p.frame("gameBar"), 100);
        p.press("@level.btnPause");
        EXPECT_FALSE(p.state()["pauseShown"].get<bool>());
        int waited = 1 + p.until([&] { return p.state()["levelup"].get<bool>(); }, 40);
        EXPECT_EQ(waited, 15);
    }
}

// Left alone, the level is lost on the 4,500th tick; the lose screen shows what was earned.
TEST(Level4Course, TimeOutLosesOnTheTickTheClockShowsZero) {
    Level4 p(1);
    p.handOver(p.nextWanted());
    json l = p.lv();
    long long left = (l["levelTime"].get<int>() - 1) * 25LL + (25 - l["tempTime"].get<int>());
    p.tick(left - 1);
    EXPECT_EQ(p.screen(), "level");
    EXPECT_EQ(p.get("txtTime")["text"], "00:01");
    p.tick();
    json s = p.state();
    EXPECT_EQ(s["screen"], "youlose");
    EXPECT_EQ(s["totalScore4"], 100) << "the score so far, with no bonus";
}

// Every thing to tap is at least 48 x 48 stage points, and no two of them overlap.
TEST(Level4Course, EveryTargetIsBigEnoughAndApartFromTheOthers) {
    Level4 p(2);
    std::vector<std::string> targets = tableThings();
    targets.push_back("quoby.babyhit");
    targets.push_back("mom.momhit");
    std::vector<json> boxes;
    for (const auto& t : targets) {
        json b = p.get(t)["bounds"];
        EXPECT_GE(b[2].get<double>(), 48) << t;
        EXPECT_GE(b[3].get<double>(), 48) << t;
        boxes.push_back(b);
        auto [x, y] = p.middle(t);
        std::string hit = p.tapAt(x, y);
        p.tick(12);   // a wrong press may set something flying; let it land
        EXPECT_TRUE(hit == t.substr(t.find('.') + 1) || (t == "mom.momhit" && hit == "mom")) << t << " -> " << hit;
    }
    auto apart = [](const json& a, const json& b) {
        return a[0].get<double>() + a[2].get<double>() <= b[0].get<double>() ||
               b[0].get<double>() + b[2].get<double>() <= a[0].get<double>() ||
               a[1].get<double>() + a[3].get<double>() <= b[1].get<double>() ||
               b[1].get<double>() + b[3].get<double>() <= a[1].get<double>();
    };
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_TRUE(apart(boxes[i], boxes[j])) << targets[i] << " / " << targets[j];
}

}  // namespace
