// Level 3, the meal, played through the simulator: the whole course, its timings, the drop rules,
// the penalties, the bubbles and mom's voice, the tooltip, what presses name, and the time-out.
#include <algorithm>

#include "levels/level3_player.h"

namespace {

using level3test::json;
using level3test::Level3;
using namespace level3test;

// The effects started since the last look.
std::vector<int> started(Level3& p) {
    std::vector<int> out;
    json report = p.sounds();   // kept: the loop runs over a part of it
    for (const auto& e : report["events"])
        if (e["op"] == "start" && e["kind"] == "effect") out.push_back(e["id"].get<int>());
    return out;
}
bool has(const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); }

// From grace to Quoby on the horse, the panel and on to the page of level 4, for several seeds:
// every step scores once (37 of them), and each course leaves the table as it should.
TEST(Level3Course, PlaysFromGraceToTheHorseAndOn) {
    for (int seed : {1, 3, 8}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level3 p(seed);
        EXPECT_EQ(p.part("txtTime")["text"], "05:00");
        EXPECT_EQ(p.label("quoby"), "normal");
        EXPECT_EQ(p.label("mom"), "normal");
        EXPECT_FALSE(p.visible("quoby1"));
        EXPECT_FALSE(p.visible("pbowl1"));
        EXPECT_NE(p.label("horse"), "happy");

        p.grace();
        EXPECT_EQ(p.label("quoby"), "pray");
        EXPECT_EQ(p.label("mom"), "pray");
        EXPECT_EQ(p.score(), 200);
        p.napkins();
        EXPECT_EQ(p.label("quoby"), "napkin");
        p.soup();
        EXPECT_EQ(p.lv()["eatCount"], 4) << "three spoonfuls, a scolding, a quiet fourth";
        EXPECT_EQ(p.label("pbowl1"), "invisible");
        EXPECT_EQ(p.part("bowl1")["alpha"], 1);
        p.fishAndChicken();
        EXPECT_EQ(p.frame("fish"), 3);
        EXPECT_EQ(p.label("quoby"), "cutchicken");
        p.rice();
        EXPECT_EQ(p.lv()["givespoonCount"], 3);
        EXPECT_EQ(p.label("quoby"), "eatrice1");
        p.waterAndFace();
        EXPECT_EQ(p.label("quoby"), "drink");
        p.cake();
        EXPECT_EQ(p.label("quoby"), "desforknormal");
        p.leaveTable();
        EXPECT_EQ(p.lv()["currentBaby"], "quoby1");
        EXPECT_EQ(p.frame("chair"), 2) << "she pushed her chair in";
        EXPECT_EQ(p.label("horse"), "happy");
        p.toPanel();
        json l = p.lv();
        EXPECT_EQ(l["gameScore"], 3700);
        EXPECT_EQ(l["bonusScore"], 5 * l["levelTime"].get<int>());
        p.press("@level.*btnNext");
        json s = p.state();
        EXPECT_EQ(s["screen"], "tutorial");
        EXPECT_EQ(s["currentLevel"], 4);
        EXPECT_EQ(s["totalScore3"], l["gameScore"].get<int>() + l["bonusScore"].get<int>());
    }
}

// With no input her first bubble comes up 18 ticks after the start (10 for the content, 8 for the
// bubble); the first soup spoon then scores 100 and puts the bar on frame 6 with no fill window.
TEST(Level3Course, TheFirstBubbleAndTheFirstSpoon) {
    Level3 p;
    p.tick(17);
    EXPECT_FALSE(p.visible("hint"));
    EXPECT_EQ(p.asked(), "h_soupspoon") << "the content is set at the 10th tick";
    p.tick();
    EXPECT_TRUE(p.visible("hint"));
    EXPECT_TRUE(p.lv()["quobyHintCalled"]);
    p.waitFor("hint", "h_soupspoon");
    p.carry("soupspoon2", "quoby.babyhit");
    json l = p.lv();
    EXPECT_EQ(l["gameScore"], 100);
    EXPECT_FALSE(l["barFilling"]);
    EXPECT_EQ(p.bar(), 6);
    EXPECT_EQ(p.label("quoby"), "takesoup");
    p.tick(30);
    EXPECT_EQ(p.bar(), 6) << "no fill window was opened";
    // Mom tells her to wait for grace, then the hand points at her.
    p.until([&] { return p.label("mom") == "sayno"; });
    EXPECT_EQ(p.asked("mhint"), "h_momsay");
    EXPECT_TRUE(has(started(p), S::SOUND_PRAYTIME));
    p.waitHand(2);
    EXPECT_EQ(p.label("quoby"), "tense");
    EXPECT_EQ(p.frame("soupspoon2"), 1) << "her spoon is back in its place";
}

// The table spoon counts only when Quoby takes it: a wrong drop changes nothing; the first taking
// is the spoon banging, the second the doorbell, the third the messy rice.
TEST(Level3Course, TheTableSpoonCountsOnlyWhenTaken) {
    Level3 p;
    p.grace();
    p.napkins();
    p.give("mhint", "h_bowl1", "bowl1", "pbowl1", true);
    p.give("hint", "h_bowl2", "bowl2", "pbowl2", true);
    p.give("hint", "h_vegsoup", "vegsoup", "pbowl2");
    p.give("mhint", "h_vegsoup", "vegsoup", "pbowl1");
    p.waitFor("hint", "h_tbspoon");
    p.carry("tbspoon2", "mom.momhit");
    EXPECT_EQ(p.lv()["givespoonCount"], 0);
    p.tick(12);
    p.carry("tbspoon2", "quoby.babyhit");
    EXPECT_EQ(p.lv()["givespoonCount"], 1);
    EXPECT_EQ(p.label("quoby"), "movespoon");
    EXPECT_FALSE(p.visible("plate2"));
    // The rest of the soup, fish and chicken, then the rice.
    p.give("mhint", "h_soupspoon1", "soupspoon1", "mom.momhit");
    p.give("hint", "h_soupspoon", "soupspoon2", "quoby.babyhit");
    p.waitHand(3);
    p.tapMom();
    p.clearBowls();
    p.fishAndChicken();
    p.give("hint", "h_rice", "rice", "plate2");
    p.waitFor("hint", "h_tbspoon");
    p.forgetSounds();
    p.carry("tbspoon2", "quoby.babyhit");
    EXPECT_EQ(p.lv()["givespoonCount"], 2);
    EXPECT_EQ(p.label("quoby"), "eatrice");
    p.until([&] { return p.frame("doorbell") == 2; });
    EXPECT_TRUE(has(started(p), S::SOUND_BELL));
    p.waitHand(13);
    EXPECT_EQ(p.frame("doorbell"), 1) << "mom answers the door";
    EXPECT_EQ(p.label("mom"), "tense");
    p.tapQuoby();
    EXPECT_EQ(p.carried(), "Dbaby");
    EXPECT_EQ(p.label("quoby"), "blank");
    EXPECT_EQ(p.hand(), 2);
    p.tapAt(400, 200);   // not her seat: she stays on the pointer
    EXPECT_EQ(p.carried(), "Dbaby");
    p.tapQuoby();
    EXPECT_EQ(p.label("quoby"), "tense");
    p.give("hint", "h_tbspoon", "tbspoon2", "quoby.babyhit");
    EXPECT_EQ(p.lv()["givespoonCount"], 3);
    EXPECT_EQ(p.label("quoby"), "eatrice1");
    EXPECT_EQ(p.label("mom"), "eatfish");
}

// Mom's talk loops while she stays in "sayno", and each pass moves her dialogue on: after the water
// she says "h_momsay6", the next pass "napkindiag", and only then does she stop to wait.
TEST(Level3Course, MomsTalkMovesOnAfterEachPass) {
    Level3 p;
    p.grace();
    p.napkins();
    p.soup();
    p.fishAndChicken();
    p.rice();
    p.waitFor("hint", "h_water");
    p.forgetSounds();
    p.carry("water", "glass2");
    EXPECT_EQ(p.frame("glass2"), 3) << "the water is poured";
    p.until([&] { return p.asked("mhint") == "h_momsay6"; });
    EXPECT_EQ(p.label("mom"), "sayno");
    EXPECT_EQ(p.label("quoby"), "cleanface");
    EXPECT_EQ(p.frame("glass2"), 4) << "full";
    EXPECT_EQ(p.frame("water"), 3);
    p.until([&] { return p.asked("mhint") == "napkindiag"; });
    EXPECT_EQ(p.label("mom"), "sayno") << "still talking";
    auto sounds = started(p);
    EXPECT_TRUE(has(sounds, S::SOUND_MOMNO));
    EXPECT_TRUE(has(sounds, S::SOUND_LOOK));
    p.waitHand(17);
    EXPECT_EQ(p.label("mom"), "tense");
    EXPECT_FALSE(p.visible("mhint"));
    EXPECT_TRUE(p.lv()["momHintCalled"]);
}

// Mom's voice says the line of what her bubble shows, each time she starts to talk.
TEST(Level3Course, MomSaysTheLineOfHerBubble) {
    Level3 p;
    struct Line { const char* content; int sound; };
    auto heard = [&](const Line& line) {
        p.until([&] { return p.asked("mhint") == line.content && p.visible("mhint"); });
        p.tick(3);
        EXPECT_TRUE(has(started(p), line.sound)) << line.content;
    };
    p.forgetSounds();
    p.give("hint", "h_soupspoon", "soupspoon2", "quoby.babyhit");
    heard({"h_momsay", S::SOUND_PRAYTIME});
    p.waitHand(2);
    p.tapQuoby();
    p.napkins();
    p.give("mhint", "h_bowl1", "bowl1", "pbowl1", true);
    p.give("hint", "h_bowl2", "bowl2", "pbowl2", true);
    p.give("hint", "h_vegsoup", "vegsoup", "pbowl2");
    p.give("mhint", "h_vegsoup", "vegsoup", "pbowl1");
    p.forgetSounds();
    p.give("hint", "h_tbspoon", "tbspoon2", "quoby.babyhit");
    heard({"soupdiag", S::SOUND_WAIT});
    p.give("mhint", "h_soupspoon1", "soupspoon1", "mom.momhit");
    p.give("hint", "h_soupspoon", "soupspoon2", "quoby.babyhit");
    p.waitHand(3);
    p.forgetSounds();
    p.tapMom();
    heard({"noisediag", S::SOUND_DONT});
    p.clearBowls();
    p.give("mhint", "h_fish", "fish", "plate1");
    p.waitFor("hint", "h_fish");
    p.tap("fish");
    p.tick();
    p.tapMom();
    p.tick(12);
    p.give("hint", "h_chicken", "chicken", "plate2");
    p.forgetSounds();
    p.give("hint", "h_dinfork", "dinfork2", "quoby.babyhit");
    heard({"h_momsay2", S::SOUND_LOOK});
    p.until([&] { return p.label("quoby") == "dinforknormal"; });
    p.give("mhint", "h_dinknife1", "dinknife1", "mom.momhit");
    p.give("mhint", "h_dinfork1", "dinfork1", "mom.momhit");
    p.waitHand(9);
    p.tapQuoby();
    p.tapQuoby();
    p.forgetSounds();
    p.give("hint", "h_dinknife", "dinknife2", "quoby.babyhit");
    heard({"h_momsay4", S::SOUND_LETSEAT});
    p.waitHand(11);
    p.forgetSounds();
    p.tapMom();
    heard({"h_momsay5", S::SOUND_TURN});
    p.waitHand(12);
    p.tapQuoby();
    p.give("hint", "h_rice", "rice", "plate2");
    p.forgetSounds();
    p.give("hint", "h_tbspoon", "tbspoon2", "quoby.babyhit");
    heard({"doordiag", S::SOUND_DONT});
}

// Quoby does not want the fish: lifted while she asks for it, she says no at once, her bubble
// goes, and the fish can only fly home, with no penalty since she no longer waits.
TEST(Level3Carry, TheFishIsRefusedAndFliesHomeFree) {
    Level3 p;
    p.grace();
    p.napkins();
    p.soup();
    p.give("mhint", "h_fish", "fish", "plate1");
    p.waitFor("hint", "h_fish");
    p.tick(25);   // the fish's fill window is over
    ASSERT_TRUE(p.ready("hint", "h_fish"));
    const int bar = p.bar();
    p.forgetSounds();
    p.tap("fish");
    p.tick();
    EXPECT_EQ(p.label("quoby"), "sayno");
    EXPECT_FALSE(p.visible("hint"));
    EXPECT_FALSE(p.lv()["quobyHintCalled"]);
    EXPECT_TRUE(has(started(p), S::SOUND_NO));
    EXPECT_EQ(p.carried(), "Dfish");
    p.tapQuoby();   // onto her: no rule takes it
    EXPECT_TRUE(p.lv()["t1Playing"]);
    p.tick(11);
    EXPECT_EQ(p.bar(), bar);
    EXPECT_EQ(p.frame("fish"), 3) << "back on the sideboard";
    EXPECT_TRUE(p.carried().is_null());
    p.waitFor("hint", "h_chicken");
}

// A wrong drop costs two bar frames and upsets Quoby while she waits, or while her bubble asks for
// the table spoon or the dessert fork even after a tap on her cleared her flag; while only mom
// waits it costs the frames without a mood; with nobody waiting, nothing.
TEST(Level3Carry, WrongDropPenalties) {
    Level3 p;
    p.grace();
    p.napkins();
    // Mom waits for her bowl; Quoby waits for nothing.
    p.waitFor("mhint", "h_bowl1");
    p.tick(25);   // the last success's fill window is over
    EXPECT_TRUE(p.lv()["momHintCalled"]);
    EXPECT_FALSE(p.lv()["quobyHintCalled"]);
    struct Case { const char* what; const char* thing; int frames; const char* mood; };
    auto wrongDrop = [&](const Case& c) {
        SCOPED_TRACE(c.what);
        const int bar = p.bar();
        p.forgetSounds();
        p.tap(c.thing);
        p.tick();
        p.tapAt(400, 200);
        EXPECT_TRUE(has(started(p), S::SOUND_DROP));
        EXPECT_EQ(p.lv()["responseTime"], 0);
        p.tick(11);
        EXPECT_EQ(bar - p.bar(), std::min(c.frames, bar - 1));
        if (c.mood) EXPECT_EQ(p.label("quoby"), c.mood);
        else EXPECT_NE(p.label("quoby"), "tense") << "no mood step";
    };
    wrongDrop({"mom waits", "bowl1", 2, nullptr});
    p.carry("bowl1", "pbowl1", true);
    p.give("hint", "h_bowl2", "bowl2", "pbowl2", true);
    p.give("hint", "h_vegsoup", "vegsoup", "pbowl2");
    p.give("mhint", "h_vegsoup", "vegsoup", "pbowl1");
    p.waitFor("hint", "h_tbspoon");
    p.tick(25);
    ASSERT_TRUE(p.label("quoby") == "normal" || p.label("quoby") == "watch");
    wrongDrop({"Quoby waits: normal to tense", "tbspoon2", 2, "tense"});
    wrongDrop({"tense to sobbing", "tbspoon2", 2, "sobbing"});
    wrongDrop({"sobbing to cry", "tbspoon2", 2, "cry"});
    wrongDrop({"crying stays crying", "tbspoon2", 2, "cry"});
    // A tap on her clears her flag; the bubble still asks for the spoon, so it still costs.
    p.tapQuoby();
    EXPECT_FALSE(p.lv()["quobyHintCalled"]);
    wrongDrop({"the bubble asks for the table spoon", "tbspoon2", 2, "cry"});
    // Her bubble gone and nobody waiting: only the sound.
    p.carry("tbspoon2", "quoby.babyhit");
    p.until([&] { return p.label("quoby") == "throwspoon"; });
    p.tick(22);   // the spoon's fill window is over; mom's lesson has begun
    json l = p.lv();
    ASSERT_FALSE(l["quobyHintCalled"]);
    ASSERT_FALSE(l["momHintCalled"]);
    wrongDrop({"nobody waits", "glass1", 0, nullptr});
}

// The drop rules: each thing goes only where and when its bubble asks.
TEST(Level3Carry, DropRulesTakeOnlyWhatIsAsked) {
    Level3 p;
    p.waitFor("hint", "h_soupspoon");
    struct Case { const char* thing; const char* target; bool box; };
    // Refused now: into the wrong hands, on the wrong spot, or not asked for.
    for (const Case& c : std::vector<Case>{{"soupspoon2", "mom.momhit", false},
                                           {"soupspoon2", "plate2", false},
                                           {"glass2", "quoby.babyhit", false},
                                           {"bowl2", "pbowl2", true},
                                           {"vegsoup", "pbowl2", true},
                                           {"cake", "plate2", false},
                                           {"water", "glass2", false}}) {
        SCOPED_TRACE(std::string(c.thing) + " onto " + c.target);
        const int score = p.score();
        p.carry(c.thing, c.target, c.box);
        EXPECT_EQ(p.score(), score);
        EXPECT_TRUE(p.lv()["t1Playing"]) << "it flies home";
        p.tick(11);
        EXPECT_TRUE(p.carried().is_null());
    }
    // Locked things cannot even be lifted.
    for (const char* locked : {"napkin2", "tbspoon2", "dinfork2", "soupspoon1", "napkin1", "desknife1"}) {
        EXPECT_FALSE(p.part(locked)["mouseEnabled"]) << locked;
        p.tapOnto(locked);
        EXPECT_TRUE(p.carried().is_null()) << locked;
    }
    p.carry("soupspoon2", "quoby.babyhit");
    EXPECT_EQ(p.score(), 100);
}

// What a bubble asks for opens to the pointer; the item of the bubble before closes again.
TEST(Level3Bubbles, ABubbleUnlocksItsItem) {
    Level3 p;
    p.grace();
    p.waitFor("mhint", "h_napkin1");
    EXPECT_EQ(p.lv()["MpickItem"], "napkin1");
    EXPECT_TRUE(p.part("napkin1")["mouseEnabled"]);
    p.carry("napkin1", "mom.momhit");
    p.waitFor("hint", "h_napkin2");
    json l = p.lv();
    EXPECT_EQ(l["pickItem"], "napkin2");
    EXPECT_TRUE(p.part("napkin2")["mouseEnabled"]);
    EXPECT_FALSE(p.part("napkin2")["mouseChildren"]);
    EXPECT_FALSE(p.part("soupspoon2")["mouseEnabled"]) << "the soup spoon of the first bubble is closed again";
    // A content that unlocks nothing leaves nothing open.
    p.carry("napkin2", "quoby.babyhit");
    p.waitFor("mhint", "h_bowl1");
    EXPECT_EQ(p.lv()["MpickItem"], "");
    EXPECT_FALSE(p.part("napkin1")["mouseEnabled"]);
    p.carry("bowl1", "pbowl1", true);
    p.waitFor("hint", "h_bowl2");
    EXPECT_EQ(p.lv()["pickItem"], "");
    EXPECT_FALSE(p.part("napkin2")["mouseEnabled"]);
}

// A bowl cleared from its plate and dropped anywhere but its place flies back onto the plate, and
// the hand points at the same bowl again.
TEST(Level3Carry, AClearedBowlDroppedOffItsPlaceFliesBack) {
    Level3 p;
    p.grace();
    p.napkins();
    p.give("mhint", "h_bowl1", "bowl1", "pbowl1", true);
    p.give("hint", "h_bowl2", "bowl2", "pbowl2", true);
    p.give("hint", "h_vegsoup", "vegsoup", "pbowl2");
    p.give("mhint", "h_vegsoup", "vegsoup", "pbowl1");
    p.give("hint", "h_tbspoon", "tbspoon2", "quoby.babyhit");
    p.give("mhint", "h_soupspoon1", "soupspoon1", "mom.momhit");
    p.give("hint", "h_soupspoon", "soupspoon2", "quoby.babyhit");
    p.waitHand(3);
    p.tapMom();
    for (const auto& [bowl, place, hand] : {std::tuple{"pbowl1", "bowl1", 5}, std::tuple{"pbowl2", "bowl2", 7}}) {
        SCOPED_TRACE(bowl);
        p.waitHand(hand);
        p.tap(bowl);
        EXPECT_EQ(p.carried(), std::string("D") + place);
        EXPECT_EQ(p.frame(std::string("D") + place), 2) << "with its spoon in it";
        EXPECT_EQ(p.hand(), hand + 1);
        EXPECT_TRUE(p.visible(place));
        EXPECT_EQ(p.part(place)["alpha"], 0.5) << "the ghost of its place";
        p.tick();
        p.tapAt(400, 200);
        p.tick(11);
        EXPECT_EQ(p.label(bowl), "visible1");
        EXPECT_FALSE(p.visible(place));
        EXPECT_EQ(p.hand(), hand);
        p.carry(bowl, place, true);
    }
    EXPECT_EQ(p.label("quoby"), "laugh");
}

// The name of what lies under the pointer floats over it; nothing shows over the rest, and it
// stays out of sight while something is carried.
TEST(Level3Bubbles, TheTooltipNamesTheTableThings) {
    Level3 p;
    struct Case { const char* thing; const char* label; };
    for (const Case& c : std::vector<Case>{{"vegsoup", "vegsoup"}, {"bowl2", "bowl"}, {"glass1", "glass"},
                                           {"dinknife1", "dinknife"}, {"napkin2", "napkin"}}) {
        json box = p.part(c.thing)["bounds"];
        p.cmd("move " + std::to_string(box[0].get<double>() + box[2].get<double>() / 2) + " " +
              std::to_string(box[1].get<double>() + box[3].get<double>() / 2));
        if (p.lv()["strng"] != c.thing) continue;   // covered by something in front
        EXPECT_EQ(p.label("tool"), c.label) << c.thing;
        EXPECT_EQ(p.part("tool")["x"], p.part(c.thing)["x"]);
        EXPECT_EQ(p.part("tool")["y"].get<double>(), p.part(c.thing)["y"].get<double>() - 80);
    }
    // The name of Quoby's glass floats over the soup pot, and a tap there still reaches the pot.
    auto [kx, ky] = p.where("@level.glass2");
    p.cmd("move " + std::to_string(kx) + " " + std::to_string(ky));
    ASSERT_EQ(p.label("tool"), "glass");
    json name = p.part("tool")["bounds"];
    json hit = p.cmd("down " + std::to_string(name[0].get<double>() + name[2].get<double>() / 2) + " " +
                     std::to_string(name[1].get<double>() + name[3].get<double>() / 2));
    EXPECT_EQ(hit["target"], "vegsoup");
    p.tick();
    p.tapAt(400, 140);   // the pot goes back
    p.tick(11);
    p.cmd("move 400 140");
    EXPECT_EQ(p.part("tool")["x"], -500);
    p.waitFor("hint", "h_soupspoon");
    p.tap("soupspoon2");
    EXPECT_EQ(p.part("tool")["x"], -300);
    auto [x, y] = p.where("@level.vegsoup");
    p.cmd("move " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_EQ(p.part("tool")["x"], -300) << "nothing is named while carrying";
}

// Left waiting with a bubble up, Quoby looks on, grows tense, sobs and cries, then changes between
// sobbing and crying; each step with its voice.
TEST(Level3Bubbles, AWaitingQuobyGetsUpset) {
    Level3 p;
    std::vector<std::string> moods;
    p.until([&] {
        std::string m = p.label("quoby");
        if (moods.empty() || moods.back() != m) moods.push_back(m);
        return moods.size() >= 7;
    }, 800);
    EXPECT_EQ(moods, (std::vector<std::string>{"normal", "watch", "tense", "sobbing", "cry", "sobbing", "cry"}));
}

// Presses on the props that refuse input on a frame name the nearest enclosing object that takes
// input (the level), never the prop itself nor the plate or table under it.
TEST(Level3Targets, PropsThatRefuseInputNameTheirHolder) {
    Level3 p;
    struct Case { const char* prop; int frame; };
    for (const Case& c : std::vector<Case>{{"napkin2", 2}, {"dinknife2", 2}, {"glass1", 2}, {"glass2", 2},
                                           {"glass2", 3}, {"glass2", 5}, {"napkin1", 2}}) {
        SCOPED_TRACE(std::string(c.prop) + " frame " + std::to_string(c.frame));
        p.cmd(std::string("goto @level.") + c.prop + " 1");
        json box = p.part(c.prop)["bounds"];
        const double x = box[0].get<double>() + box[2].get<double>() / 2, y = box[1].get<double>() + box[3].get<double>() * 0.6;
        p.cmd(std::string("goto @level.") + c.prop + " " + std::to_string(c.frame));
        json hit = p.cmd("down " + std::to_string(x) + " " + std::to_string(y));
        EXPECT_EQ(hit["target"], "step");
        EXPECT_FALSE(p.part(c.prop)["mouseEnabled"]);
        p.tick(12);
        p.cmd(std::string("goto @level.") + c.prop + " 1");
    }
}

// With the horse never reached the meal is lost on the tick the clock shows 00:00: 7,500 ticks.
TEST(Level3End, TheMealIsLostAfter7500Ticks) {
    Level3 p;
    p.tick(7499);
    EXPECT_EQ(p.screen(), "level");
    EXPECT_EQ(p.part("txtTime")["text"], "00:01");
    p.tick();
    EXPECT_EQ(p.screen(), "youlose");
    EXPECT_EQ(p.state()["totalScore3"], 0);
}

}  // namespace

namespace {

// Whether some 48 x 48 square inside the bounds of `path` takes every press of a 7 x 7 grid (so the
// thing offers a finger room, and no neighbour's target lies over that room).
bool offersAFinger(Level3& p, const std::string& path, std::string& why) {
    constexpr double kFinger = 48;
    json g = p.get(path);
    const std::string name = g.value("name", "");
    double bx = g["bounds"][0], by = g["bounds"][1], bw = g["bounds"][2], bh = g["bounds"][3];
    why = path + " is " + std::to_string(int(bw)) + " x " + std::to_string(int(bh));
    if (bw < kFinger || bh < kFinger) return false;
    // Squares 4 points apart from the box's middle outwards, then from its corner (a place's box
    // may reach well beyond its pad, where a drop counts but a press names the neighbours).
    std::vector<double> xs, ys;
    for (double d = 0; d <= bw / 2; d += 4)
        for (double x : {bx + bw / 2 - kFinger / 2 - d, bx + bw / 2 - kFinger / 2 + d})
            if (x >= bx - 0.01 && x + kFinger <= bx + bw + 0.01) xs.push_back(x);
    for (double d = 0; d <= bh / 2; d += 4)
        for (double y : {by + bh / 2 - kFinger / 2 - d, by + bh / 2 - kFinger / 2 + d})
            if (y >= by - 0.01 && y + kFinger <= by + bh + 0.01) ys.push_back(y);
    for (double x = bx; x + kFinger <= bx + bw + 0.01; x += 4) xs.push_back(x);
    for (double y = by; y + kFinger <= by + bh + 0.01; y += 4) ys.push_back(y);
    for (double y : ys)
        for (double x : xs) {
            bool all = true;
            for (int i = 0; i < 7 && all; ++i)
                for (int j = 0; j < 7 && all; ++j) {
                    json a = p.driver().cmd("move " + std::to_string(x + 1 + i * (kFinger - 2) / 6) + " " +
                                            std::to_string(y + 1 + j * (kFinger - 2) / 6));
                    const std::string at = a.value("path", "");
                    all = at == path || at.rfind(path + ".", 0) == 0 || a.value("target", "") == name;
                }
            if (all) return true;
        }
    why += ", and no 48 x 48 square of it takes every press";
    return false;
}

void expectFingers(Level3& p, const std::vector<std::string>& things) {
    for (const auto& t : things) {
        std::string why;
        EXPECT_TRUE(offersAFinger(p, "@level." + t, why)) << why;
    }
}

// Every thing the meal asks a child to tap offers a finger 48 x 48 stage points at the moment it is
// asked for, with nothing of a neighbour's over it.
TEST(Level3Targets, EveryTapOffersAFinger) {
    Level3 p;
    expectFingers(p, {"soupspoon2", "vegsoup", "fish", "chicken", "rice", "cake", "water", "bowl1", "bowl2", "glass1",
                      "glass2", "quoby.babyhit", "mom.momhit", "btnPause"});
    p.grace();
    p.waitFor("mhint", "h_napkin1");
    expectFingers(p, {"napkin1"});
    p.carry("napkin1", "mom.momhit");
    p.waitFor("hint", "h_napkin2");
    expectFingers(p, {"napkin2"});
    p.carry("napkin2", "quoby.babyhit");
    p.give("mhint", "h_bowl1", "bowl1", "pbowl1", true);
    p.give("hint", "h_bowl2", "bowl2", "pbowl2", true);
    p.give("hint", "h_vegsoup", "vegsoup", "pbowl2");
    p.give("mhint", "h_vegsoup", "vegsoup", "pbowl1");
    p.waitFor("hint", "h_tbspoon");
    expectFingers(p, {"tbspoon2"});
    p.carry("tbspoon2", "quoby.babyhit");
    p.waitFor("mhint", "h_soupspoon1");
    expectFingers(p, {"soupspoon1"});
    p.carry("soupspoon1", "mom.momhit");
    p.give("hint", "h_soupspoon", "soupspoon2", "quoby.babyhit");
    p.waitHand(3);
    p.tapMom();
    p.waitHand(5);
    expectFingers(p, {"pbowl1"});
    p.carry("pbowl1", "bowl1", true);
    p.waitHand(7);
    expectFingers(p, {"pbowl2"});
    p.carry("pbowl2", "bowl2", true);
    p.give("mhint", "h_fish", "fish", "plate1");
    p.waitFor("hint", "h_fish");
    p.tap("fish");
    p.tick();
    p.tapMom();
    p.tick(12);
    p.give("hint", "h_chicken", "chicken", "plate2");
    p.waitFor("hint", "h_dinfork");
    expectFingers(p, {"dinfork2"});
    p.carry("dinfork2", "quoby.babyhit");
    p.waitFor("mhint", "h_dinknife1");
    expectFingers(p, {"dinknife1"});
    p.carry("dinknife1", "mom.momhit");
    p.waitFor("mhint", "h_dinfork1");
    expectFingers(p, {"dinfork1"});
    p.carry("dinfork1", "mom.momhit");
    p.waitHand(9);
    p.tapQuoby();
    p.tapQuoby();
    p.waitFor("hint", "h_dinknife");
    expectFingers(p, {"dinknife2"});
    p.carry("dinknife2", "quoby.babyhit");
    p.waitHand(11);
    p.tapMom();
    p.waitHand(12);
    p.tapQuoby();
    p.rice();
    p.waterAndFace();
    p.give("hint", "h_cake", "cake", "plate2");
    p.waitFor("hint", "h_desknife");
    expectFingers(p, {"desknife2"});
    p.carry("desknife2", "quoby.babyhit");
    p.waitFor("hint", "h_desfork");
    expectFingers(p, {"desfork2"});
    p.carry("desfork2", "quoby.babyhit");
    p.waitFor("hint", "h_quoby");
    p.tapQuoby();
    p.tapOnto("quoby1");
    p.tick();
    p.waitFor("hint", "h_horse");
    expectFingers(p, {"quoby1", "horse"});
}

}  // namespace

namespace {

// The animations at their key frames: Quoby's spoonfuls count to three, a scolding for the slurps
// (mom's bowl half eaten), a quiet fourth from a bowl nearly empty; her spoon throwing waits as
// long as mom's lesson lasts; mom eats on without asking again once Quoby is to wipe her mouth.
TEST(Level3Clips, TheAnimationsWaitAndLoopAsTheyShould) {
    Level3 p;
    p.grace();
    p.napkins();
    p.give("mhint", "h_bowl1", "bowl1", "pbowl1", true);
    p.give("hint", "h_bowl2", "bowl2", "pbowl2", true);
    p.give("hint", "h_vegsoup", "vegsoup", "pbowl2");
    p.give("mhint", "h_vegsoup", "vegsoup", "pbowl1");
    p.give("hint", "h_tbspoon", "tbspoon2", "quoby.babyhit");
    p.until([&] { return p.label("mom") == "sayno1"; });
    int lesson = 0;
    while (p.label("mom") == "sayno1" && lesson < 200) {
        EXPECT_EQ(p.label("quoby"), "throwspoon") << "she waits while mom shows how, tick " << lesson;
        p.tick();
        ++lesson;
    }
    EXPECT_GT(lesson, 41) << "the lesson outlasts her clip, which waited";
    EXPECT_LT(p.until([&] { return p.label("quoby") == "normal"; }), 20);
    EXPECT_EQ(p.frame("pbowl2"), 2) << "her soup back on her plate";

    p.give("mhint", "h_soupspoon1", "soupspoon1", "mom.momhit");
    p.give("hint", "h_soupspoon", "soupspoon2", "quoby.babyhit");
    p.waitHand(3);
    p.tapMom();
    p.until([&] { return p.label("quoby") == "eatsoup"; });
    p.forgetSounds();
    p.until([&] { return p.label("quoby") == "souptense"; });
    EXPECT_EQ(p.lv()["eatCount"], 3);
    EXPECT_TRUE(has(started(p), S::SOUND_MOUTH)) << "the 2nd and 3rd spoonfuls slurp";
    EXPECT_EQ(p.asked("mhint"), "noisediag");
    EXPECT_EQ(p.label("mom"), "sayno");
    p.tick();
    EXPECT_EQ(p.frame("pbowl1"), 3) << "mom's bowl half eaten while she scolds";
    p.until([&] { return p.label("quoby") == "eatsoup"; });
    EXPECT_EQ(p.part("quoby.*inbowl")["frame"], 4) << "the bowl nearly empty";
    p.forgetSounds();
    p.until([&] { return p.label("quoby") == "placespoon"; });
    EXPECT_EQ(p.lv()["eatCount"], 4);
    EXPECT_FALSE(has(started(p), S::SOUND_MOUTH)) << "the 4th is quiet";
    p.waitHand(5);
    EXPECT_EQ(p.frame("pbowl2"), 5);
    EXPECT_TRUE(p.lv()["momHintCalled"]);

    p.clearBowls();
    p.fishAndChicken();
    p.rice();
    p.give("hint", "h_water", "water", "glass2");
    p.waitHand(17);
    p.tapMom();
    p.until([&] { return p.label("mom") == "eatfish"; });
    EXPECT_EQ(p.asked(), "h_quoby1");
    for (int i = 0; i < 120; ++i) {
        ASSERT_EQ(p.label("mom"), "eatfish") << "she eats on, tick " << i;
        p.tick();
    }
}

}  // namespace
