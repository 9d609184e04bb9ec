// The red close button asks the back key's question. "OK" quits as the back key does; "Cancel"
// leaves the run as it was, and pausing works again afterwards.
#include "support/shell_player.h"

namespace {

using shelltest::json;
using shelltest::Player;

int exitRequests(Player& p) {
    int n = 0;
    json calls = p.cmd("porting")["calls"];
    for (const auto& c : calls) n += c["service"] == "app" && c["call"] == "requestExit";
    return n;
}

// Brings the player to the screen whose close button is tested; returns the button's path.
std::string reach(Player& p, const std::string& where) {
    if (where == "title") return "@screen.btnClose";
    if (where == "pause") {
        p.toLevel1();
        p.press("@level.btnPause");
        return "@pause.btnClose";
    }
    if (where == "win") {
        p.winGame({100, 100, 100, 100});
        return "@screen.btnClose";
    }
    p.toLevel1();
    p.tick(180 * 25 + 5);
    return "@screen.btnClose";
}

TEST(CloseButton, OffersTheQuitDialogOnEveryScreenThatHasOne) {
    const char* screens[] = {"title", "pause", "win", "lose"};
    const char* expected[] = {"welcome", "level", "youwin", "youlose"};
    for (int i = 0; i < 4; ++i) {
        for (int button : {0, 1}) {
            SCOPED_TRACE(std::string(screens[i]) + (button == 0 ? " OK" : " Cancel"));
            Player p;
            std::string close = reach(p, screens[i]);
            ASSERT_EQ(p.screen(), expected[i]);
            bool paused = p.state()["pauseShown"];
            p.press(close);
            json d = p.cmd("dialog");
            ASSERT_TRUE(d["open"]);
            EXPECT_EQ(d["title"], "Are you sure to quit game?");
            EXPECT_EQ(d["buttons"], json({"OK", "Cancel"}));
            EXPECT_TRUE(p.state()["goingToClose"]) << "no pause while the question is open";
            p.cmd("dialog " + std::to_string(button));
            json s = p.state();
            EXPECT_EQ(s["screen"], expected[i]) << "the screen stays either way";
            EXPECT_EQ(s["pauseShown"], paused);
            EXPECT_EQ(exitRequests(p), button == 0 ? 1 : 0);
            EXPECT_EQ(s["goingToClose"], button == 0);
        }
    }
}

TEST(CloseButton, InChineseAsTheBackKey) {
    sim::Options o;
    o.lang = "zh-TW";
    Player p(o);
    p.press("@screen.btnClose");
    EXPECT_EQ(p.cmd("dialog")["title"], "確認退出遊戲？");
}

// On iOS nothing quits the app, so an "OK" leaves the run as a "Cancel" does: pausing works on.
TEST(CloseButton, OnIosAnOkQuitsNothingAndPauseStillWorks) {
    sim::Options o;
    o.system = "iPhone OS 17";
    Player p(o);
    p.press("@screen.btnClose");
    ASSERT_TRUE(p.cmd("dialog")["open"]);
    p.cmd("dialog 0");
    EXPECT_FALSE(p.state()["goingToClose"]);
    EXPECT_EQ(exitRequests(p), 0);
    p.toLevel1();
    p.press("@level.btnPause");
    EXPECT_TRUE(p.state()["pauseShown"]);
}

TEST(CloseButton, PauseWorksAgainAfterACancel) {
    Player p;
    p.toLevel1();
    p.press("@level.btnPause");
    p.press("@pause.btnClose");
    p.cmd("dialog 1");
    p.press("@pause.btnPlay");
    ASSERT_FALSE(p.state()["pauseShown"]);
    p.tick();
    p.press("@level.btnPause");
    json s = p.state();
    EXPECT_TRUE(s["pauseShown"]);
    EXPECT_TRUE(s["Paused"]);
    EXPECT_EQ(p.sounds()["musicMaster"], 0);
}

// A question that waits refuses pauses; the answer after a cancel from the title is a level that
// pauses as ever.
TEST(CloseButton, FromTheTitleACancelledQuestionLeavesPauseWorkingInTheLevel) {
    Player p;
    p.press("@screen.btnClose");
    p.cmd("dialog 1");
    p.toLevel1();
    p.press("@level.btnPause");
    EXPECT_TRUE(p.state()["pauseShown"]);
}

}  // namespace
