// Carrying in level 1 as a player meets it: pick-ups and drops by two presses, wrong drops that
// fly back and upset the waiting children, carries that stay on the pointer, the buttons closed
// while carrying, and the clicks that work only at their moment.
#include <algorithm>
#include <set>

#include "levels/level1_player.h"

namespace {

using level1test::json;
using level1test::Level1;
using namespace level1test;

std::vector<int> startedEffects(Level1& p) {
    std::vector<int> out;
    json report = p.sounds();   // kept: the loop runs over a part of it
    for (const auto& e : report["events"])
        if (e["op"] == "start" && e["kind"] == "effect") out.push_back(e["id"].get<int>());
    return out;
}

bool has(const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); }

// Until a friend asks; returns which one ("boy" or "girl").
std::string firstAsker(Level1& p) {
    p.until([&] { return p.ready("bhint", "h_cookie") || p.ready("ghint", "h_glolly"); });
    return p.ready("bhint", "h_cookie") ? "boy" : "girl";
}

// A snack dropped on the wrong spot flies home in 0.4 s: the drop sound, presses ignored on the
// way, the plate back to its biscuits at the end, the copy parked.
TEST(Level1Carry, AWrongDropFliesHomeAndRestoresTheHome) {
    Level1 p(1);
    std::string asker = firstAsker(p);
    const std::string snack = asker == "boy" ? "cookie" : "glolly";
    EXPECT_EQ(p.tap(snack), snack);
    EXPECT_EQ(p.carried(), "D" + snack);
    EXPECT_EQ(p.frame(snack), 2) << "taken: one biscuit fewer, or the lollipop gone from its cup";
    p.tick();
    p.forgetSounds();
    p.tapAt(400, 200);   // the window: no rule takes it
    auto effects = startedEffects(p);
    EXPECT_TRUE(has(effects, S::SOUND_DROP));
    EXPECT_TRUE(p.lv()["t1Playing"]);
    EXPECT_EQ(p.lv()["responseTime"], 0);
    // Half way through the time (0.2 s) the ease-out has covered three quarters of the way.
    const double homeX = p.get("@level." + snack)["x"].get<double>();
    p.tick(5);
    EXPECT_NEAR(p.get("@level.D" + snack)["x"].get<double>(), 400 + 0.75 * (homeX - 400), 0.5);
    // On the way home nothing can be picked up.
    p.tap("laptop");
    EXPECT_EQ(p.carried(), "D" + snack);
    p.tick(5);   // 10 ticks: 0.4 s
    json l = p.lv();
    EXPECT_FALSE(l["t1Playing"]);
    EXPECT_TRUE(l["dragObject"].is_null());
    EXPECT_TRUE(l["targetObject"].is_null());
    EXPECT_EQ(p.frame(snack), 1);
    EXPECT_EQ(p.get("@level.D" + snack)["x"], -700);
}

// A wrong drop while a friend waits steps that friend's mood with its own voice and costs the bar
// two frames; a sobbing friend stays sobbing and still pays.
TEST(Level1Carry, WrongDropsUpsetTheWaitingFriend) {
    Level1 p(2);
    std::string asker = firstAsker(p);
    const bool boy = asker == "boy";
    // Serve the first friend so the bar has frames to lose; the other one waits.
    p.tap(boy ? "cookie" : "glolly");
    p.tick();
    p.tap(asker);
    const std::string waiter = boy ? "girl" : "boy";
    const std::string snack = boy ? "glolly" : "cookie";
    p.tick(30);
    ASSERT_EQ(p.label(waiter), "normal");
    struct Case { const char* mood; int sound; };
    std::vector<Case> cases = boy ? std::vector<Case>{{"tense", S::SOUND_TENSED1}, {"sobbing", S::SOUND_SOB1}, {"sobbing", -1}}
                                  : std::vector<Case>{{"tense", S::SOUND_TENSED2}, {"sobbing", S::SOUND_SOB2}, {"sobbing", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mood);
        int before = p.bar();
        p.tap(snack);
        p.tick();
        p.forgetSounds();
        p.tapAt(400, 200);
        auto effects = startedEffects(p);
        EXPECT_EQ(p.label(waiter), c.mood);
        if (c.sound >= 0) {
            EXPECT_TRUE(has(effects, c.sound));
        }
        EXPECT_EQ(p.bar(), std::max(1, before - 2));
        EXPECT_EQ(p.lv()[waiter + "responseTime"], 0);
        p.tick(11);
    }
    // The served friend is not judged: it shows no bubble or hand marker.
    EXPECT_EQ(p.label(asker), boy ? "cookie" : "lolly");
}

// In the play corner a toy that is not the one asked for flies back, and Quoby grows tense, sobs,
// cries and stays crying, two bar frames each time.
TEST(Level1Carry, AWrongToyFliesBackAndMakesQuobyMoreUpset) {
    Level1 p(3);
    p.playToCorner();
    std::string wanted = p.nextToy();
    std::string other = wanted == "laptop" ? "book" : "laptop";
    struct Case { const char* mood; int sound; };
    for (Case c : {Case{"tense", S::SOUND_TENSED}, Case{"sobbing", S::SOUND_SOB}, Case{"cry", S::SOUND_CRY}, Case{"cry", -1}}) {
        SCOPED_TRACE(c.mood);
        int before = p.bar();
        p.handToy(other);
        auto effects = startedEffects(p);
        EXPECT_TRUE(has(effects, S::SOUND_DROP));
        if (c.sound >= 0) {
            EXPECT_TRUE(has(effects, c.sound));
        }
        EXPECT_EQ(p.label("quoby1"), c.mood);
        EXPECT_EQ(p.bar(), std::max(1, before - 2));
        p.tick(10);
        EXPECT_EQ(p.frame(other), 1) << "the wrong toy lies where it was";
        EXPECT_EQ(p.frame("place" + other), 2);
    }
    // The right one is still wanted and goes to its place.
    EXPECT_EQ(p.asked(), wanted);
    p.handToy(wanted);
    EXPECT_EQ(p.label("quoby1"), wanted);
    p.tick(30);
    EXPECT_EQ(p.frame("place" + wanted), 1);
}

// After the third toy the next demand waits for five laughs; after the sixth no toy is asked for.
TEST(Level1Carry, TheThirdToyWaitsForFiveLaughsAndTheSixthEndsTheToys) {
    Level1 p(6);
    p.playToCorner();
    for (int i = 0; i < 3; ++i) p.handToy(p.nextToy());
    p.until([&] { return p.label("quoby1") == "laugh"; }, 60);
    EXPECT_TRUE(p.lv()["busy1"]);
    p.nextToy();
    EXPECT_GE(p.lv()["laughCount"].get<int>(), 5);
    EXPECT_EQ(p.get("@level.hint")["x"], 633.05);
    EXPECT_EQ(p.get("@level.hint")["y"], 184);
    p.handToy(p.asked());
    for (int i = 0; i < 2; ++i) p.handToy(p.nextToy());
    p.until([&] { return p.ready("hint", "h_quoby"); });
    EXPECT_EQ(p.lv()["totalToyCount"], 6);
    EXPECT_TRUE(p.lv()["orderArray1"].empty());
    EXPECT_EQ(p.get("@level.hint")["x"], 633.05) << "the last bubble stays over the play corner";
}

// The toys are asked for in an order the seed decides.
TEST(Level1Carry, ToysComeInRandomOrder) {
    std::set<std::vector<std::string>> orders;
    for (int seed : {1, 2, 3}) {
        Level1 p(seed);
        p.playToCorner();
        auto order = p.putToysAway();
        EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), toys().begin(), toys().end()));
        orders.insert(order);
    }
    EXPECT_GT(orders.size(), 1u);
}

// The friends and the baby have no home: a drop that no rule takes leaves them on the pointer,
// without a sound.
TEST(Level1Carry, CarriesWithoutAHomeStayOnThePointer) {
    Level1 p(1);
    p.serveSnacks();
    p.toDoorHand();
    p.openDoor();
    EXPECT_EQ(p.tap("boy"), "boy");
    EXPECT_EQ(p.carried(), "Ddboy");
    EXPECT_FALSE(p.visible("boyhand"));
    EXPECT_FALSE(p.visible("girlhand")) << "taking one friend hides both markers";
    EXPECT_EQ(p.frame("hand"), 3);
    p.tick();
    p.forgetSounds();
    p.tapAt(420, 300);
    EXPECT_EQ(p.carried(), "Ddboy");
    EXPECT_FALSE(p.lv()["t1Playing"]);
    EXPECT_FALSE(has(startedEffects(p), S::SOUND_DROP));
    p.tick();
    p.tap("door");
    EXPECT_TRUE(p.carried().is_null());
    EXPECT_TRUE(p.visible("girlhand")) << "the other friend's marker comes back";
    EXPECT_FALSE(p.visible("boyhand"));

    Level1 q(2);
    q.playToCorner();
    q.putToysAway();
    q.until([&] { return q.ready("hint", "h_quoby"); });
    q.tap("quoby1.babyhit");
    q.tick();
    EXPECT_EQ(q.carried(), "Dbaby");
    q.tapAt(120, 200);
    q.tick(12);
    EXPECT_EQ(q.carried(), "Dbaby");
    EXPECT_NE(q.label("quoby"), "happy");
}

// While something is carried the sound toggles and the pause button take no press: a press there
// is a drop attempt. Once the carry ends they work again.
TEST(Level1Carry, TogglesAndPauseAreClosedWhileCarrying) {
    Level1 p(1);
    firstAsker(p);
    auto [px, py] = p.where("@level.btnPause");
    auto [mx, my] = p.where("@level.soundBn");
    p.tap("laptop");
    p.tick();
    EXPECT_FALSE(p.get("@level.soundBn")["mouseEnabled"]);
    EXPECT_FALSE(p.get("@level.soundBnEffects")["mouseChildren"]);
    EXPECT_FALSE(p.get("@level.btnPause")["mouseEnabled"]);
    EXPECT_FALSE(p.visible("bighand")) << "the carried toy marks the pointer";
    p.tapAt(mx, my);
    EXPECT_FALSE(p.state()["musicOff"]);
    EXPECT_TRUE(p.lv()["t1Playing"]) << "the press was a wrong drop";
    EXPECT_FALSE(p.state()["pauseShown"]);
    // The toy is home again: the buttons open on the next tick.
    p.tick(11);
    EXPECT_TRUE(p.lv()["dragObject"].is_null());
    EXPECT_TRUE(p.get("@level.btnPause")["mouseEnabled"]);
    EXPECT_TRUE(p.get("@level.soundBn")["mouseEnabled"]);
    p.tapAt(px, py);
    EXPECT_TRUE(p.state()["pauseShown"]);
}

// The door opens only once the hand points at it, and mom cleans Quoby's hands only when asked.
TEST(Level1Carry, DoorAndMomAnswerOnlyAtTheirMoment) {
    Level1 p(5);
    p.serveSnacks();
    p.tick(5);
    ASSERT_NE(p.frame("hand"), 2);
    int score = p.lv()["gameScore"].get<int>();
    p.tap("door");
    p.tick();
    EXPECT_EQ(p.frame("door"), 2);
    EXPECT_FALSE(p.visible("boyhand"));
    EXPECT_EQ(p.lv()["gameScore"], score);
    p.toDoorHand();
    p.forgetSounds();
    p.openDoor();
    EXPECT_EQ(p.frame("door"), 1);
    EXPECT_TRUE(has(startedEffects(p), S::SOUND_DOOR));
    EXPECT_EQ(p.lv()["gameScore"], score + 100);
    p.leadOut();
    p.giveSpoon();
    p.until([&] { return p.frame("mom") == 2; });
    p.tick(10);   // mom is still telling Quoby off
    p.tap("mom.momhit");
    p.tick();
    EXPECT_NE(p.label("mom"), "rubhand");
    p.cleanHands();
    EXPECT_EQ(p.label("mom"), "rubhand");
    EXPECT_FALSE(p.visible("hand"));
}

}  // namespace

namespace {

// A prop on its rest frame names itself when pressed, so its copy can be picked up; on its taken
// frame it never does.
TEST(Level1Props, APropNamesItselfOnlyWhereItCanBeTaken) {
    struct Case { const char* prop; int frame; bool names; };
    for (Case c : {Case{"cookie", 1, true}, Case{"cookie", 2, true}, Case{"cookie", 4, false},
                   Case{"teddy", 1, true}, Case{"teddy", 2, false}, Case{"laptop", 1, true},
                   Case{"laptop", 2, false}, Case{"door", 2, true}}) {
        SCOPED_TRACE(std::string(c.prop) + " frame " + std::to_string(c.frame));
        Level1 p(1);
        p.cmd("goto @level." + std::string(c.prop) + " " + std::to_string(c.frame));
        json box = p.get("@level." + std::string(c.prop))["bounds"];
        std::string hit = p.tapAt(box[0].get<double>() + box[2].get<double>() / 2,
                                  box[1].get<double>() + box[3].get<double>() * 0.6);
        EXPECT_EQ(hit == c.prop, c.names) << hit;
    }
}

// Each child's mood clip keeps only the voice of the pose it shows: a sobbing girl goes quiet when
// she is sent to normal, and the boy's clip leaves her voice alone.
TEST(Level1Props, MoodClipsStopTheVoicesOfTheMoodsNotShown) {
    Level1 p(1);
    auto playing = [&](int id) {
        json report = p.sounds();
        for (const auto& c : report["channels"])
            if (c["kind"] == "effect" && c["id"] == id) return true;
        return false;
    };
    p.until([&] { return p.ready("ghint", "h_glolly") || p.ready("bhint", "h_cookie"); });
    if (p.ready("bhint", "h_cookie")) {   // serve the boy so that the girl waits
        p.tap("cookie");
        p.tick();
        p.tap("boy");
    }
    p.until([&] { return p.label("girl") == "sobbing"; }, 400);
    ASSERT_TRUE(playing(S::SOUND_SOB1));
    p.cmd("goto @level.boy normal");
    EXPECT_TRUE(playing(S::SOUND_SOB1)) << "the boy's clip stops only the boy's voices";
    p.cmd("goto @level.girl tense");
    EXPECT_FALSE(playing(S::SOUND_SOB1));
}

}  // namespace
