// Level 2 played through the simulator: laying the table from the rocking horse to Quoby's chair,
// its timings, what each press names, and how it ends.
#include <algorithm>
#include <cmath>

#include "levels/level2_player.h"

namespace {

using level2test::json;
using level2test::Level2;
using namespace level2test;

bool started(Level2& p, int id) {
    json report = p.sounds();
    for (const auto& e : report["events"])
        if (e["op"] == "start" && e["id"] == id) return true;
    return false;
}

// Boxes of placed things on the stage.
struct Box {
    double x, y, w, h;
    bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};
Box boxOf(Level2& p, const std::string& path) {
    json b = p.get(path)["bounds"];
    return {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
}
// What a place on the table shows: its drawing, in front of its see-through finger pad.
Box drawnBox(Level2& p, const std::string& place) {
    return boxOf(p, place + "." + p.get(place)["children"].back().get<std::string>());
}

// Every place on the table takes a drop well around its outline (its box holds at least the 64 x 64
// square around the drawing), and what is carried there is drawn no more than 1.2 times the size it
// lies at.
TEST(Level2Course, PlacesTakeAFingersDropAndCopiesAreCarriedNearTheirSize) {
    Level2 p(1);
    std::vector<std::string> things = placeItems();
    things.insert(things.end(), dishes().begin(), dishes().end());
    for (const auto& thing : things) {
        SCOPED_TRACE(thing);
        const Box drawn = drawnBox(p, "t" + thing), box = boxOf(p, "t" + thing), copy = boxOf(p, "D" + thing);
        const double cx = drawn.x + drawn.w / 2, cy = drawn.y + drawn.h / 2;
        EXPECT_LE(box.x, cx - 32);
        EXPECT_GE(box.x + box.w, cx + 32);
        EXPECT_LE(box.y, cy - 32);
        EXPECT_GE(box.y + box.h, cy + 32);
        // Long side to long side: the tablespoon lies across her place.
        EXPECT_LE(std::max(copy.w, copy.h), 1.2 * std::max(drawn.w, drawn.h) + 0.5);
        EXPECT_LE(std::min(copy.w, copy.h), 1.2 * std::min(drawn.w, drawn.h) + 0.5);
    }
}

// A spot on the wall above the table, clear of every box a drop rule tests: a drop there is wrong.
constexpr double kNowhereX = 500, kNowhereY = 190;

TEST(Level2Course, PlaysFromTheFirstTickToThePanelAndOn) {
    for (int seed : {1, 2, 5, 11}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level2 p(seed);
        EXPECT_EQ(p.label("horse"), "play");
        EXPECT_FALSE(p.visible("quoby"));
        EXPECT_EQ(p.label("quoby"), "blank");
        EXPECT_EQ(p.frame("trolly"), 1);
        EXPECT_EQ(p.get("txtTime")["text"], "03:00");
        EXPECT_TRUE(started(p, S::SOUND_HORSE));

        p.waitForTrolley();
        EXPECT_EQ(p.frame("trolly"), 5);
        EXPECT_EQ(p.label("horse"), "normal");
        EXPECT_EQ(p.lv()["playCount"], 5) << "the trolley came at the end of the fourth pass, ending the fifth";
        p.takeDirtyCloth();
        EXPECT_EQ(p.label("table1"), "invisible");
        EXPECT_EQ(p.frame("trolly.dirtycloth1"), 2) << "the dirty cloth lies in the trolley's basket";
        p.layCleanCloth();
        EXPECT_EQ(p.label("table1"), "cleancloth");
        p.smoothCloth();
        EXPECT_EQ(p.lv()["gameScore"], 300);
        p.layPlace();
        for (const auto& item : placeItems()) {
            EXPECT_TRUE(p.visible("t" + item)) << item;
            EXPECT_EQ(p.get("t" + item)["alpha"], 1) << item;
            EXPECT_EQ(p.label("trolly." + item), "invisible") << item;
        }
        p.layFamilyCutlery();
        EXPECT_EQ(p.label("horse"), "clap");
        EXPECT_EQ(p.frame("trolly.napkin1"), 2);
        auto order = p.serveDishes();
        EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), dishes().begin(), dishes().end()));
        EXPECT_EQ(p.lv()["totalToyCount"], 6);
        EXPECT_EQ(p.frame("trolly"), 9);
        p.toChair();
        EXPECT_EQ(p.label("quoby"), "happy");
        EXPECT_TRUE(p.visible("quoby"));
        EXPECT_EQ(p.label("horse"), "blank");
        p.toPanel();
        json l = p.lv();
        EXPECT_EQ(l["gameScore"], 2100) << "21 successes";
        p.press("@level.*btnNext");
        json s = p.state();
        EXPECT_EQ(s["screen"], "tutorial");
        EXPECT_EQ(s["currentLevel"], 3);
        EXPECT_EQ(s["totalScore2"], l["gameScore"].get<int>() + l["bonusScore"].get<int>());
    }
}

// The whole-game player's entry point plays the level by itself.
TEST(Level2Course, TheEntryPointPlaysToThePanel) {
    Level2 p(7);
    playLevel2(p);
    EXPECT_EQ(p.get("levelUp")["frameLabel"], "middle");
    EXPECT_EQ(p.lv()["totalToyCount"], 6);
}

TEST(Level2Course, NoDishBeforeTheTrolleyIsBackAndTheFirstComesTwentyOneToThirtyTicksAfter) {
    for (int seed : {1, 2, 3, 5, 8, 13}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level2 p(seed);
        p.waitForTrolley();
        p.takeDirtyCloth();
        p.layCleanCloth();
        p.smoothCloth();
        p.layPlace();
        p.layFamilyCutlery();
        // Away and back: no bubble, and every dish still to ask for.
        int away = 0;
        while (p.frame("trolly") != 8 && away < 400) {
            EXPECT_FALSE(p.visible("hint")) << "no bubble while the trolley is away";
            EXPECT_EQ(p.lv()["foodArray"].size(), 6u);
            p.tick();
            ++away;
        }
        ASSERT_EQ(p.frame("trolly"), 8);
        int wait = 0;
        while (!p.visible("hint") && wait < 60) {
            p.tick();
            ++wait;
        }
        EXPECT_GE(wait, 21);
        EXPECT_LE(wait, 30);
        EXPECT_EQ(p.lv()["foodArray"].size(), 5u);
        EXPECT_NE(std::find(dishes().begin(), dishes().end(), p.asked()), dishes().end());
    }
}

// A cutlery item or the bowl names the trolley (nothing to pick) until its own bubble has ended;
// then it names itself, and it stays pickable after a wrong drop.
TEST(Level2Course, CutleryAndTheBowlArePickableOnlyOnceTheirHintHasEnded) {
    Level2 p(4);
    p.waitForTrolley();
    p.takeDirtyCloth();
    p.layCleanCloth();
    p.smoothCloth();
    const std::vector<std::string> asked = {"dinfork", "desfork", "dinknife", "desknife", "soupspoon", "tbspoon", "bowl"};
    for (const auto& item : placeItems()) {
        p.until([&] { return p.ready(item); });
        for (const auto& other : asked) {
            if (other == item || p.label("trolly." + other) != "visible") continue;
            const bool enabled = p.get("trolly." + other)["mouseEnabled"];
            auto pos = std::find(placeItems().begin(), placeItems().end(), other) -
                       std::find(placeItems().begin(), placeItems().end(), item);
            if (pos > 0) {
                EXPECT_FALSE(enabled) << other << " before its hint";
                EXPECT_EQ(p.tapMiddle("trolly." + other), "trolly") << other;
                EXPECT_EQ(p.carried(), "") << other;
                p.tick();
            }
        }
        if (std::find(asked.begin(), asked.end(), item) != asked.end()) {
            EXPECT_EQ(p.lv()["pickItem"], item);
            // Taken, dropped wrong, flown back: still there to take.
            EXPECT_EQ(p.tap("trolly." + item), item);
            p.tick();
            p.tapAt(kNowhereX, kNowhereY);
            p.tick(12);
            EXPECT_EQ(p.carried(), "");
            EXPECT_EQ(p.tapMiddle("trolly." + item), item) << "pickable after its return";
            EXPECT_EQ(p.carried(), "D" + item);
            p.tick();
            p.tapMiddle("t" + item);
            p.tick();
        } else {
            p.bring(item, "t" + item);
        }
        EXPECT_EQ(p.get("t" + item)["alpha"], 1) << item;
    }
}

TEST(Level2Course, TheWantedItemShowsItsOutlineAndHidesTheHandUntilAWrongDrop) {
    Level2 p(2);
    p.waitForTrolley();
    p.takeDirtyCloth();
    p.layCleanCloth();
    p.smoothCloth();
    p.until([&] { return p.ready("plate"); });
    EXPECT_TRUE(p.visible("hand"));
    EXPECT_EQ(p.frame("hand"), 7);
    // Another thing carried: no outline for it, the hand stays.
    p.tap("trolly.napkin2");
    p.tick();
    EXPECT_FALSE(p.visible("tnapkin2"));
    EXPECT_TRUE(p.visible("hand"));
    p.tapAt(kNowhereX, kNowhereY);
    p.tick(12);
    // The plate: its place shows faintly and the hand goes.
    p.tap("trolly.plate");
    p.tick();
    EXPECT_TRUE(p.visible("tplate"));
    EXPECT_DOUBLE_EQ(p.get("tplate")["alpha"].get<double>(), 0.5);
    EXPECT_FALSE(p.visible("hand"));
    EXPECT_EQ(p.label("trolly.plate"), "invisible");
    const int bar = p.bar();
    p.forgetSounds();
    p.tapAt(kNowhereX, kNowhereY);
    EXPECT_TRUE(started(p, S::SOUND_DROP));
    EXPECT_EQ(p.bar(), std::max(1, bar - 2)) << "Quoby was waiting: the bar pays";
    p.tick(12);
    EXPECT_FALSE(p.visible("tplate"));
    EXPECT_TRUE(p.visible("hand"));
    EXPECT_EQ(p.frame("hand"), 7);
    EXPECT_EQ(p.label("trolly.plate"), "visible");
    // And put right, it lies there for good.
    p.bring("plate", "tplate");
    EXPECT_EQ(p.get("tplate")["alpha"], 1);
}

// A thing lifted in the moment before its bubble is up shows no outline, since a drop there would
// be refused: held on, its outline comes with the bubble and a drop there is taken; dropped early,
// it flies home with the hand coming on once and staying on.
TEST(Level2Course, AnEarlyLiftShowsNoOutlineAndItsReturnLeavesTheHandSteady) {
    Level2 p(2);
    p.waitForTrolley();
    p.takeDirtyCloth();
    p.layCleanCloth();
    p.smoothCloth();
    for (const auto& item : placeItems()) {
        if (item == "glass") break;
        p.until([&] { return p.ready(item); });
        p.bring(item, "t" + item);
    }
    ASSERT_FALSE(p.ready("glass"));
    EXPECT_EQ(p.tap("trolly.glass"), "glass");
    int waited = 0;
    for (; waited < 100 && !p.ready("glass"); ++waited) {
        EXPECT_FALSE(p.visible("tglass")) << "an outline before the bubble is up, tick " << waited;
        p.tick();
    }
    ASSERT_GT(waited, 1) << "the lift was not early";
    ASSERT_TRUE(p.ready("glass"));
    EXPECT_TRUE(p.visible("tglass"));
    EXPECT_DOUBLE_EQ(p.get("tglass")["alpha"].get<double>(), 0.5);
    EXPECT_FALSE(p.visible("hand"));
    p.forgetSounds();
    p.tapMiddle("tglass");
    EXPECT_FALSE(started(p, S::SOUND_DROP)) << "the drop on the outline was refused";
    EXPECT_EQ(p.carried(), "");
    EXPECT_EQ(p.get("tglass")["alpha"], 1);

    // The napkin, lifted early and dropped at once: it flies home, no outline ever shows.
    ASSERT_FALSE(p.ready("napkin2"));
    EXPECT_EQ(p.tap("trolly.napkin2"), "napkin2");
    EXPECT_FALSE(p.visible("tnapkin2"));
    p.tapAt(kNowhereX, kNowhereY);
    bool seen = p.visible("hand");
    int hidings = 0;
    for (int t = 0; t < 60; ++t) {
        p.tick();
        EXPECT_FALSE(p.visible("tnapkin2")) << "tick " << t;
        const bool now = p.visible("hand");
        hidings += seen && !now;
        seen = now;
    }
    EXPECT_EQ(hidings, 0) << "the hand blinked";
    EXPECT_TRUE(p.ready("napkin2"));
    EXPECT_TRUE(seen);
    EXPECT_EQ(p.frame("hand"), 16);
    EXPECT_EQ(p.carried(), "");
}

// A pick-up pops: the copy is drawn a little larger and settles to its size within a few ticks. A
// drop is judged at its size, and a refused one flies home shaking, to lie square again; a thing
// that waits for its bubble shakes at a press.
TEST(Level2Course, APickUpPopsAndARefusedOrLockedThingShakes) {
    Level2 p(3);
    p.waitForTrolley();
    p.takeDirtyCloth();
    p.layCleanCloth();
    p.smoothCloth();
    const Box rest = boxOf(p, "Dplate");
    auto sameSize = [](const Box& a, const Box& b) { return std::abs(a.w - b.w) < 0.5 && std::abs(a.h - b.h) < 0.5; };
    EXPECT_EQ(p.tap("trolly.plate"), "plate");
    Box popped = boxOf(p, "Dplate");
    EXPECT_GT(popped.w, rest.w * 1.05);
    EXPECT_LE(popped.w, rest.w * 1.2);
    p.tick(6);
    EXPECT_TRUE(sameSize(boxOf(p, "Dplate"), rest)) << "settled";

    // Picked up again and dropped at once, mid-pop: judged at its size, then it shakes on its way.
    p.tapAt(kNowhereX, kNowhereY);
    p.tick(12);
    ASSERT_EQ(p.carried(), "");
    EXPECT_EQ(p.tap("trolly.plate"), "plate");
    p.tick();
    p.tapAt(kNowhereX, kNowhereY);
    EXPECT_TRUE(sameSize(boxOf(p, "Dplate"), rest)) << "the pop was over when the drop was judged";
    bool shook = false;
    for (int t = 0; t < 12; ++t) {
        p.tick();
        shook = shook || !sameSize(boxOf(p, "Dplate"), rest);
    }
    EXPECT_TRUE(shook);
    EXPECT_EQ(p.carried(), "");
    EXPECT_TRUE(sameSize(boxOf(p, "Dplate"), rest)) << "square again";
    // And laid right, it stays.
    p.bring("plate", "tplate");
    EXPECT_EQ(p.get("tplate")["alpha"], 1);

    // A fork waiting for its bubble takes no press, but shakes at one.
    p.tick();
    ASSERT_FALSE(p.get("trolly.desfork")["mouseEnabled"].get<bool>());
    const Box fork = boxOf(p, "trolly.desfork");
    EXPECT_EQ(p.tapMiddle("trolly.desfork"), "trolly");
    EXPECT_EQ(p.carried(), "");
    bool forkShook = false;
    for (int t = 0; t < 8; ++t) {
        p.tick();
        forkShook = forkShook || !sameSize(boxOf(p, "trolly.desfork"), fork);
    }
    EXPECT_TRUE(forkShook);
    EXPECT_TRUE(sameSize(boxOf(p, "trolly.desfork"), fork)) << "square again";
    EXPECT_EQ(p.carried(), "");
}

// After a wrong drop the hand points again at what is asked for: the clean cloth, the bunch, a dish.
TEST(Level2Course, AWrongDropBringsTheHandBackToWhatIsAskedFor) {
    Level2 p(12);
    auto wrong = [&](const std::string& item, int handWhileCarried, int handAfter) {
        SCOPED_TRACE(item);
        EXPECT_EQ(p.tap("trolly." + item), item);
        p.tick();
        if (handWhileCarried) {
            EXPECT_EQ(p.frame("hand"), handWhileCarried);
        }
        p.tapAt(kNowhereX, kNowhereY);
        p.tick(12);
        EXPECT_EQ(p.carried(), "");
        EXPECT_TRUE(p.visible("hand"));
        EXPECT_EQ(p.frame("hand"), handAfter);
    };
    p.waitForTrolley();
    p.takeDirtyCloth();
    p.until([&] { return p.ready("h_cleancloth"); });
    wrong("cleancloth", 6, 3);
    p.bring("cleancloth", "table1");
    p.smoothCloth();
    p.layPlace();
    p.until([&] { return p.ready("h_bunch"); });
    wrong("bunch", 5, 17);
    p.bring("bunch", "otherset");
    p.until([&] { return p.frame("trolly") == 8 && p.visible("hint") && p.label("hint") == "end"; });
    p.tick();
    const std::string dish = p.asked();
    const int frames[] = {18, 21, 20, 23, 19, 22};   // vegsoup, rice, cake, chicken, fish, water
    const int dishHand = frames[std::find(dishes().begin(), dishes().end(), dish) - dishes().begin()];
    EXPECT_EQ(p.frame("hand"), dishHand);
    wrong(dish, 0, dishHand);
    EXPECT_FALSE(p.visible("t" + dish));
}

// The salt, the puree, the pasta and the spare napkin go on the pointer but never on the table.
TEST(Level2Course, DecoysFlyBackToTheTrolley) {
    Level2 p(3);
    p.waitForTrolley();
    p.takeDirtyCloth();
    p.layCleanCloth();
    p.smoothCloth();
    p.until([&] { return p.ready("plate"); });
    auto flyBack = [&](const std::string& item, const std::string& onto) {
        SCOPED_TRACE(item);
        EXPECT_EQ(p.tap("trolly." + item), item);
        EXPECT_EQ(p.carried(), "D" + item);
        p.tick();
        p.forgetSounds();
        p.tapMiddle(onto);
        EXPECT_TRUE(started(p, S::SOUND_DROP));
        EXPECT_TRUE(p.lv()["t1Playing"]);
        p.tick(5);
        EXPECT_EQ(p.carried(), "D" + item) << "still flying";
        p.tick(6);
        EXPECT_EQ(p.carried(), "");
        EXPECT_EQ(p.label("trolly." + item), "visible");
    };
    flyBack("napkin1", "tplate");
    p.layPlace();
    p.layFamilyCutlery();
    p.until([&] { return p.frame("trolly") == 8 && p.visible("hint") && p.label("hint") == "end"; });
    const std::string dish = p.asked();
    for (const char* decoy : {"salt", "puree", "pasta"}) flyBack(decoy, "t" + dish);
    EXPECT_EQ(p.lv()["totalToyCount"], 0);
}

TEST(Level2Course, SmoothingHaltsOffTheTableAndFourMovesStartItAgain) {
    Level2 p(6);
    p.waitForTrolley();
    // A wrong drop of the dirty cloth first: it flies back onto the table, whose input the return
    // switches on, and the table's rest frame closes its children again.
    p.tap("table1");
    p.tick();
    p.tapAt(kNowhereX, kNowhereY);
    p.tick(12);
    EXPECT_EQ(p.label("table1"), "visible");
    EXPECT_FALSE(p.get("table1")["mouseChildren"]);
    EXPECT_TRUE(p.get("table1")["mouseEnabled"]);
    EXPECT_EQ(p.frame("hand"), 6);
    p.takeDirtyCloth();
    p.layCleanCloth();
    p.until([&] { return p.ready("h_move"); });
    Box t = boxOf(p, "table1");
    const double y = t.y + 52;
    auto rub = [&](int moves) {
        for (int i = 0; i < moves; ++i)
            p.cmd("move " + std::to_string(t.x + 60 + (i % 2) * 40) + " " + std::to_string(y));
    };
    auto playing = [&] { return p.get("table1.intable")["playing"].get<bool>(); };
    rub(3);
    EXPECT_FALSE(playing()) << "three moves are not enough";
    rub(1);
    EXPECT_TRUE(playing());
    p.tick(3);
    const int at = p.frame("table1.intable");
    EXPECT_GT(at, 1);
    p.cmd("move 400 200");   // the wall
    EXPECT_FALSE(playing());
    p.tick(5);
    EXPECT_EQ(p.frame("table1.intable"), at) << "halted off the table";
    rub(4);
    EXPECT_TRUE(playing());
    p.until([&] { return p.frame("table1.intable") == p.get("table1.intable")["totalFrames"].get<int>(); });
    p.tick(2);
    EXPECT_FALSE(playing()) << "it stays smooth";
    EXPECT_EQ(p.lv()["gameScore"], 200);
    rub(1);
    EXPECT_EQ(p.lv()["gameScore"], 300) << "the first move over the smooth cloth completes the step";
    EXPECT_FALSE(p.visible("hint"));
    rub(8);
    EXPECT_EQ(p.lv()["gameScore"], 300) << "and only once";
    p.until([&] { return p.ready("plate"); });
}

// Lifting her off the horse hides the bubble; the drop on her chair still counts, as the hint
// still names "h_chair", and a drop anywhere else keeps her on the pointer.
TEST(Level2Course, TheChairDropIsTakenWithTheBubbleHidden) {
    Level2 q(9);
    q.waitForTrolley();
    q.takeDirtyCloth();
    q.layCleanCloth();
    q.smoothCloth();
    q.layPlace();
    q.layFamilyCutlery();
    q.serveDishes();
    EXPECT_EQ(q.label("horse"), "clap");
    q.until([&] { return q.ready("h_chair"); });
    EXPECT_EQ(q.frame("hand"), 4);
    EXPECT_EQ(q.tap("horse"), "horse");
    EXPECT_EQ(q.carried(), "Dbaby");
    EXPECT_FALSE(q.visible("hint"));
    EXPECT_EQ(q.asked(), "h_chair");
    EXPECT_EQ(q.label("horse"), "blank");
    EXPECT_EQ(q.frame("hand"), 24);
    q.tick();
    q.forgetSounds();
    q.tapAt(kNowhereX, kNowhereY);
    EXPECT_EQ(q.carried(), "Dbaby") << "she stays on the pointer";
    EXPECT_FALSE(started(q, S::SOUND_DROP));
    q.tick();
    q.tapMiddle("quoby");
    EXPECT_EQ(q.label("quoby"), "happy");
    EXPECT_EQ(q.carried(), "");
    q.tick(9);
    EXPECT_FALSE(q.state()["levelup"]);
    q.tick(1);
    EXPECT_TRUE(q.state()["levelup"]) << "the panel ten ticks after the rewarded goal";
}

TEST(Level2Course, TheHoverLabelNamesThingsAndHidesWhileCarrying) {
    Level2 p(1);
    p.waitForTrolley();
    auto hover = [&](const std::string& item) {
        auto [x, y] = p.middle("trolly." + item);
        p.cmd("move " + std::to_string(x) + " " + std::to_string(y));
    };
    hover("plate");
    EXPECT_EQ(p.label("tool"), "plate");
    json tool = p.get("tool"), plate = p.get("trolly.plate"), trolley = p.get("trolly");
    EXPECT_DOUBLE_EQ(tool["x"].get<double>(), trolley["x"].get<double>() + plate["x"].get<double>() - 50);
    EXPECT_DOUBLE_EQ(tool["y"].get<double>(), trolley["y"].get<double>() + plate["y"].get<double>() - 50);
    hover("napkin1");
    EXPECT_EQ(p.label("tool"), "napkin");
    hover("napkin2");
    EXPECT_EQ(p.label("tool"), "napkin");
    p.cmd("move 400 200");
    EXPECT_EQ(p.get("tool")["x"], -500) << "the wall has no name";
    hover("glass");
    EXPECT_EQ(p.label("tool"), "glass");
    p.tap("trolly.glass");
    EXPECT_EQ(p.get("tool")["x"], -300);
    hover("plate");
    EXPECT_EQ(p.get("tool")["x"], -300) << "no names while something is carried";
    // The name never takes a press: a tap through it reaches the thing below.
    p.tapAt(kNowhereX, kNowhereY);
    p.tick(12);
    hover("plate");
    auto [x, y] = p.middle("tool");
    EXPECT_NE(p.tapAt(x, y), "tool");
}

TEST(Level2Course, TimeOutLosesOnTheTickTheClockShowsZero) {
    Level2 p(5);
    const long long start = p.now();
    p.tick(4499 - (p.now() - start));
    EXPECT_EQ(p.screen(), "level");
    EXPECT_EQ(p.get("txtTime")["text"], "00:01");
    p.tick();
    json s = p.state();
    EXPECT_EQ(s["screen"], "youlose");
    EXPECT_EQ(s["totalScore2"], 0);
}

TEST(Level2Course, WhileSheRocksNobodyWaitsAndTheCounterStandsStill) {
    Level2 p(1);
    for (int i = 0; i < 40; ++i) {
        p.tick();
        ASSERT_EQ(p.lv()["responseTime"], 0);
    }
    p.waitForTrolley();
    p.tick(5);
    EXPECT_GT(p.lv()["responseTime"].get<int>(), 0) << "the bubble is up: she waits";
}

// Every thing a child takes from the trolley is a target of at least 48 x 48 stage points: inside a
// square of that size every press names it (or, while it waits to be asked for, the trolley, never
// a neighbour), and no two boxes overlap.
TEST(Level2Course, TrolleyTargetsAreLargeAndApart) {
    Level2 p(1);
    p.waitForTrolley();
    auto check = [&](const std::vector<std::string>& items) {
        std::vector<Box> boxes;
        for (const auto& item : items) {
            SCOPED_TRACE(item);
            Box b = boxOf(p, "trolly." + item);
            EXPECT_GE(b.w, 48);
            EXPECT_GE(b.h, 48);
            for (size_t i = 0; i < boxes.size(); ++i) EXPECT_FALSE(b.overlaps(boxes[i])) << "and " << items[i];
            boxes.push_back(b);
            const std::string named = p.get("trolly." + item)["mouseEnabled"].get<bool>() ? item : "trolly";
            const double x0 = b.x + (b.w - 48) / 2, y0 = b.y + (b.h - 48) / 2;
            for (int i = 0; i <= 6; ++i)
                for (int j = 0; j <= 6; ++j) {
                    json hit = p.cmd("move " + std::to_string(x0 + i * 8) + " " + std::to_string(y0 + j * 8));
                    EXPECT_EQ(hit["target"], named) << "at " << i << "," << j;
                }
        }
    };
    check({"cleancloth", "napkin1", "napkin2", "glass", "plate", "bowl", "bunch", "soupspoon", "dinfork", "desfork",
           "dinknife", "desknife", "tbspoon"});
    Box horse = boxOf(p, "horse");
    EXPECT_GE(horse.w, 48);
    p.takeDirtyCloth();
    p.layCleanCloth();
    p.smoothCloth();
    p.layPlace();
    p.layFamilyCutlery();
    p.until([&] { return p.frame("trolly") == 8; });
    check({"vegsoup", "rice", "cake", "chicken", "fish", "water", "salt", "puree", "pasta"});
}

// The pointing hand on the trolley: its fingertip touches the thing asked for (the nearest thing
// still on the trolley is that one, through the hand's whole bob), and while Quoby's place is laid
// it lies over nothing else that is still there to take.
TEST(Level2Course, TheHandPointsAtTheAskedThingOnTheTrolley) {
    const std::vector<std::string> all = {"cleancloth", "napkin1", "napkin2", "glass", "plate", "bowl", "bunch",
                                          "soupspoon", "dinfork", "desfork", "dinknife", "desknife", "tbspoon",
                                          "vegsoup", "rice", "cake", "chicken", "fish", "water", "salt", "puree",
                                          "pasta"};
    auto distance = [](const Box& b, double x, double y) {
        const double dx = std::max({b.x - x, 0.0, x - b.x - b.w}), dy = std::max({b.y - y, 0.0, y - b.y - b.h});
        return std::hypot(dx, dy);
    };
    auto check = [&](Level2& p, const std::string& item, bool nothingElseUnder) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(p.visible("hand"));
        const Box target = boxOf(p, "trolly." + item);
        for (int t = 0; t < 16; ++t, p.tick()) {
            const Box hand = boxOf(p, "hand");
            // The fingertip: the middle of the hand's edge nearest the thing.
            const double cx = target.x + target.w / 2, cy = target.y + target.h / 2;
            std::pair<double, double> tips[] = {{hand.x + hand.w / 2, hand.y + hand.h}, {hand.x + hand.w / 2, hand.y},
                                                {hand.x, hand.y + hand.h / 2}, {hand.x + hand.w, hand.y + hand.h / 2}};
            auto tip = *std::min_element(std::begin(tips), std::end(tips), [&](auto a, auto b) {
                return std::hypot(a.first - cx, a.second - cy) < std::hypot(b.first - cx, b.second - cy);
            });
            for (const auto& other : all) {
                json o_ = p.driver().cmd("get @level.trolly." + other);
                if (other == item || o_.contains("error") || o_["label"] != "visible") continue;
                const Box o = boxOf(p, "trolly." + other);
                EXPECT_LT(distance(target, tip.first, tip.second), distance(o, tip.first, tip.second))
                    << "the fingertip is nearer " << other << " (tick " << t << ")";
                if (nothingElseUnder) {
                    Box inner{o.x + 8, o.y + 8, o.w - 16, o.h - 16};
                    EXPECT_FALSE(hand.overlaps(inner)) << "the hand lies over " << other << " (tick " << t << ")";
                }
            }
        }
    };
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        Level2 p(seed);
        p.waitForTrolley();
        p.takeDirtyCloth();
        p.until([&] { return p.ready("h_cleancloth"); });
        check(p, "cleancloth", true);
        p.bring("cleancloth", "table1");
        p.smoothCloth();
        for (const auto& item : placeItems()) {
            p.until([&] { return p.ready(item); });
            check(p, item, true);
            p.bring(item, "t" + item);
        }
        p.until([&] { return p.ready("h_bunch"); });
        check(p, "bunch", true);
        p.bring("bunch", "otherset");
        for (int i = 0; i < 6; ++i) {
            p.until([&] {
                json b = p.get("hint");
                return b["visible"] && b["label"] == "end" && p.asked() != "h_bunch" && p.asked() != "h_chair" &&
                       p.visible("hand");
            });
            const std::string dish = p.asked();
            p.tick();   // the hand goes to the dish on the tick after the bubble has opened
            check(p, dish, false);
            p.bring(dish, "t" + dish);
        }
        // Pointing at Quoby on her horse, it keeps clear of her laid place.
        p.until([&] { return p.ready("h_chair") && p.visible("hand"); });
        p.tick();
        for (int t = 0; t < 16; ++t, p.tick())
            for (const auto& item : placeItems())
                EXPECT_FALSE(boxOf(p, "hand").overlaps(drawnBox(p, "t" + item))) << "the hand lies over her " << item;
    }
}

// What a press names on things that refuse presses: the nearest holder that takes them, never what
// lies beneath; only the pointing hand and the hover name let a press through.
TEST(Level2Course, PressesOnThingsThatRefuseThemNameTheirHolder) {
    Level2 p(2);
    // The rolling trolley takes no press for itself; its moving picture names itself and picks nothing.
    p.until([&] { return p.frame("trolly") == 4; });
    p.tick(6);
    Box rolling = boxOf(p, "trolly");
    EXPECT_NE(p.tapAt(std::min(rolling.x + 60, 790.0), rolling.y + rolling.h - 80), "trolly");
    EXPECT_EQ(p.carried(), "");
    p.waitForTrolley();
    // The family's places lie on the table but take no press: a press on them names the level, so
    // it does not take the dirty cloth from under them.
    auto [ox, oy] = p.middle("otherset");
    EXPECT_EQ(p.tapAt(ox - 44, oy), "step");
    EXPECT_EQ(p.carried(), "");
    // The pointing hand lies over the table: a press on it reaches the table.
    Box hand = boxOf(p, "hand");
    EXPECT_EQ(p.tapAt(hand.x + hand.w / 2, hand.y + hand.h - 3), "table1");
    EXPECT_EQ(p.carried(), "Ddirtycloth");
    p.tick();
    p.tapMiddle("cloth");
    p.tick();
    p.layCleanCloth();
    p.smoothCloth();
    // Quoby's places, laid, take no press either.
    p.until([&] { return p.ready("plate"); });
    p.bring("plate", "tplate");
    EXPECT_EQ(p.tapMiddle("tplate"), "step");
    p.tick();
    p.layPlace(1);
    p.layFamilyCutlery();
    // Away: the trolley names no thing of its own.
    p.until([&] { return p.frame("trolly") == 6; });
    p.tick(3);
    Box leaving = boxOf(p, "trolly");
    EXPECT_NE(p.tapAt(std::min(leaving.x + 60, 790.0), leaving.y + leaving.h - 80), "trolly");
    EXPECT_EQ(p.carried(), "");
    p.serveDishes();
    // After the last dish the trolley takes no press for itself; the level is named on its frame.
    ASSERT_EQ(p.frame("trolly"), 9);
    Box shelf = boxOf(p, "trolly");
    EXPECT_EQ(p.tapAt(shelf.x + 4, shelf.y + shelf.h - 40), "step");
    EXPECT_EQ(p.carried(), "");
}

}  // namespace
