// Every link out of the game waits behind a grown-up's gate: three numbers written as words to tap
// on a keypad. Wrong answers open nothing and ask anew once the gate has been left alone a moment;
// three in a row close it; the way back leaves the game as it was; only a right answer opens the
// link. In the system's language, English and Chinese.
#include "game/shell/URLHandler.h"
#include "support/shell_player.h"

namespace {

using shelltest::json;
using shelltest::Player;

const char* kGate = "@doc.parentalGate";

int asked(Player& p, int i) { return (p.get(std::string(kGate) + ".word" + std::to_string(i))["frame"].get<int>() - 1) % 10; }
bool gateUp(Player& p) { return !p.driver().cmd(std::string("get ") + kGate).contains("error"); }
json opened(Player& p) { return p.cmd("links")["opened"]; }
void key(Player& p, int d) { p.press(std::string(kGate) + ".key" + std::to_string(d)); }

TEST(ParentalGate, WrongAnswersOpenNothingARightOneOpensTheLink) {
    for (const char* lang : {"en", "zh-CN"}) {
        SCOPED_TRACE(lang);
        sim::Options o;
        o.lang = lang;
        Player p(o);
        p.press("@screen.BtnCredit");
        p.press("@screen.btnUrl");
        ASSERT_TRUE(gateUp(p));
        EXPECT_TRUE(opened(p).empty()) << "the tap alone opens nothing";
        bool chinese = std::string(lang) == "zh-CN";
        for (const char* text : {".title", ".prompt"})
            EXPECT_EQ(p.get(kGate + std::string(text))["frame"], chinese ? 2 : 1) << text;
        for (int i = 1; i <= 3; ++i) {
            int frame = p.get(kGate + std::string(".word") + std::to_string(i))["frame"];
            EXPECT_EQ(frame > 10, chinese) << "the words in the system's language";
        }

        // A wrong third number: nothing opens, a new question comes.
        ASSERT_TRUE(p.waitForGateKeypad());
        int a = asked(p, 1), b = asked(p, 2), c = asked(p, 3);
        key(p, a);
        key(p, b);
        EXPECT_EQ(p.get(kGate + std::string(".dot2"))["frame"], 2) << "each tap shows";
        key(p, (c + 1) % 10);
        EXPECT_TRUE(gateUp(p));
        EXPECT_TRUE(opened(p).empty());
        EXPECT_EQ(p.get(kGate + std::string(".dot1"))["frame"], 1) << "a fresh try";
        // A wrong first number spoils the try even when the rest is right.
        ASSERT_TRUE(p.waitForGateKeypad());
        a = asked(p, 1), b = asked(p, 2), c = asked(p, 3);
        key(p, (a + 5) % 10);
        key(p, b);
        key(p, c);
        EXPECT_TRUE(opened(p).empty());
        EXPECT_TRUE(gateUp(p));
        // The right three.
        EXPECT_TRUE(p.passGate());
        EXPECT_FALSE(gateUp(p));
        ASSERT_EQ(opened(p).size(), 1u);
        EXPECT_EQ(p.screen(), "credits") << "the screen stays";
    }
}

// A tapping child, not a grown-up: the keypad takes a try only once the gate has been left alone
// (a second when it comes up, two after a wrong answer, each tap while it is closed starting again);
// the way back works meanwhile. The third wrong answer in a row closes the gate.
TEST(ParentalGate, TappingKeepsTheKeypadClosedAndThreeWrongAnswersCloseTheGate) {
    Player p;
    p.press("@screen.BtnCredit");
    p.press("@screen.btnUrl");
    ASSERT_TRUE(gateUp(p));
    auto keyAlpha = [&] { return p.get(std::string(kGate) + ".key0")["alpha"].get<double>(); };
    auto tapRightAnswer = [&] {
        for (int i = 1; i <= 3; ++i) key(p, asked(p, i));
    };
    struct Wait {
        const char* what;
        int quietMs;
    } waits[] = {{"as it comes up", 1000}, {"after a wrong answer", 2000}};
    for (const auto& w : waits) {
        SCOPED_TRACE(w.what);
        EXPECT_LT(keyAlpha(), 1) << "the keys are greyed while the keypad is closed";
        // A right answer tapped now is no try: nothing opens, no dot fills.
        tapRightAnswer();
        EXPECT_TRUE(opened(p).empty());
        EXPECT_EQ(p.get(kGate + std::string(".dot1"))["frame"], 1);
        // Taps anywhere on the gate keep it closed: here a tap every 0.8 s for 4 s.
        for (int i = 0; i < 5; ++i) {
            p.tick(20);
            p.cmd("click 40 440");
            EXPECT_LT(keyAlpha(), 1) << "tap " << i;
        }
        // Left alone for just under the moment: still closed; then open.
        p.tick(w.quietMs / 40 - 1);
        EXPECT_LT(keyAlpha(), 1);
        p.tick(2);
        EXPECT_EQ(keyAlpha(), 1);
        // A wrong answer.
        key(p, (asked(p, 1) + 1) % 10);
        key(p, asked(p, 2));
        key(p, asked(p, 3));
        EXPECT_TRUE(opened(p).empty());
        ASSERT_TRUE(gateUp(p));
    }
    // The third wrong answer in a row closes the gate; the screen goes on.
    ASSERT_TRUE(p.waitForGateKeypad());
    for (int i = 1; i <= 3; ++i) key(p, (asked(p, i) + 1) % 10);
    EXPECT_FALSE(gateUp(p));
    EXPECT_TRUE(opened(p).empty());
    EXPECT_EQ(p.screen(), "credits");
    // A new gate starts afresh, and the way back works while its keypad is closed.
    p.press("@screen.btnUrl");
    ASSERT_TRUE(gateUp(p));
    EXPECT_LT(keyAlpha(), 1);
    p.press(std::string(kGate) + ".btnGateBack");
    EXPECT_FALSE(gateUp(p));
    p.press("@screen.btnUrl");
    EXPECT_TRUE(p.passGate());
    EXPECT_EQ(opened(p).size(), 1u);
}

TEST(ParentalGate, TheWayBackOpensNothingAndTheScreenWorksOn) {
    Player p;
    p.press("@screen.BtnCredit");
    p.press("@screen.btnUrl");
    ASSERT_TRUE(gateUp(p));
    // Presses beside the panel reach nothing beneath.
    EXPECT_EQ(p.cmd("click 40 440")["path"], std::string(kGate) + ".dim");
    EXPECT_EQ(p.screen(), "credits");
    p.press(std::string(kGate) + ".btnGateBack");
    EXPECT_FALSE(gateUp(p));
    EXPECT_TRUE(opened(p).empty());
    p.press("@screen.BtnBack");
    EXPECT_EQ(p.screen(), "welcome");
}

// From inside a level: the gate covers the level (its presses reach no rule), shows its own glove
// where the level hides the system pointer, and leaves the level as it was.
TEST(ParentalGate, InsideALevel) {
    Player p;
    p.toLevel1();
    p.tick(5);
    // Level 1 places no link button; its link row answers as every level's does.
    game::URLHandler::open(p.driver().sim().runtime(), "https://www.quobystudio.example/");
    ASSERT_TRUE(gateUp(p));
    p.cmd("move 300 300");
    p.tick();
    EXPECT_TRUE(p.get(std::string(kGate) + ".bighand")["visible"]);
    EXPECT_EQ(p.cmd("click 720 440")["path"], std::string(kGate) + ".dim");
    EXPECT_EQ(p.level()["str"], "") << "the level heard no press";
    EXPECT_TRUE(p.passGate());
    EXPECT_EQ(opened(p).size(), 1u);
    EXPECT_EQ(p.screen(), "level");
}

}  // namespace
