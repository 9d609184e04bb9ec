// Every thing a child taps in level 1 and on the shell's screens offers a finger a square of at
// least 48 x 48 stage points, inside which every press names that thing (so no neighbour's target
// lies over it either).
#include "levels/level1_player.h"

namespace {

using level1test::Level1;
using shelltest::json;
using shelltest::Player;

constexpr double kFinger = 48;

// Whether some 48 x 48 square inside the bounds of `path` takes every press of a 7 x 7 grid.
bool offersAFinger(Player& p, const std::string& path, std::string& why) {
    // The lookup goes through the driver's own answer, so a path that does not resolve comes back
    // without "bounds" and fails with a reason instead of throwing at the reads below.
    json g = p.get(path);
    if (!g.contains("bounds")) {
        why = path + " is not there";
        return false;
    }
    if (!g["visible"].get<bool>()) {
        why = path + " is hidden";
        return false;
    }
    const std::string name = g["name"];
    double bx = g["bounds"][0], by = g["bounds"][1], bw = g["bounds"][2], bh = g["bounds"][3];
    char size[64];
    std::snprintf(size, sizeof size, " is %.0f x %.0f", bw, bh);
    // Set before the size test, so that a box that is too small is reported with its measured
    // size. The caller prints it only when the result is false.
    why = path + size;
    if (bw < kFinger || bh < kFinger) return false;
    // A press counts when it lands on the thing itself, on something inside it, or on a target of
    // the same name. The dot matters: for "@level.doll", "@level.doll.arm" passes and
    // "@level.dolly" does not.
    auto inside = [&](const json& answer) {
        std::string at = answer.value("path", "");
        return at == path || at.rfind(path + ".", 0) == 0 || answer.value("target", "") == name;
    };
    // Slides the square over the box in steps of 4. A box 60 wide gives four columns, at offsets
    // 0, 4, 8 and 12. The 0.01 keeps the one position of a box exactly 48 wide when the sums round
    // badly.
    for (double y = by; y + kFinger <= by + bh + 0.01; y += 4)
        for (double x = bx; x + kFinger <= bx + bw + 0.01; x += 4) {
            bool all = true;
            for (int i = 0; i < 7 && all; ++i)
                for (int j = 0; j < 7 && all; ++j) {
                    // The seven presses run from 1 to 47 points into the square, 46 / 6 apart,
                    // which keeps them off its very edges. Clamping to the 800 x 480 stage moves a
                    // press that would fall outside it onto the border.
                    double px = std::clamp(x + 1 + i * (kFinger - 2) / 6, 0.0, 800.0);
                    double py = std::clamp(y + 1 + j * (kFinger - 2) / 6, 0.0, 480.0);
                    // "move" names the target without pressing anything.
                    all = inside(p.driver().cmd("move " + std::to_string(px) + " " + std::to_string(py)));
                }
            // One good square is enough, so a neighbour may cover the rest of the box.
            if (all) return true;
        }
    why += ", and no 48 x 48 square of it takes every press";
    return false;
}

// Uses EXPECT, so one bad target does not hide the others in the list.
void expectTargets(Player& p, const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        std::string why;
        EXPECT_TRUE(offersAFinger(p, path, why)) << why;
    }
}

// The level has to be played in this order, because each group of things is measured at the stage
// of play where the child needs it.
TEST(FingerTargets, Level1ThingsAChildTaps) {
    Level1 p;
    expectTargets(p, {"@level.btnPause", "@level.soundBn.s1", "@level.soundBnEffects.s3", "@level.cookie",
                      "@level.glolly", "@level.boy", "@level.girl", "@level.door", "@level.quoby.babyhit"});
    p.serveSnacks();
    p.toDoorHand();
    p.openDoor();
    p.leadOut();
    expectTargets(p, {"@level.quoby.spoon"});
    p.giveSpoon();
    p.until([&] { return p.ready("hint", "h_mom"); });
    expectTargets(p, {"@level.mom.momhit"});
    p.cleanHands();
    p.toCorner();
    p.until([&] { return p.visible("hint") && p.label("hint") == "end"; });
    expectTargets(p, {"@level.quoby1.babyhit", "@level.laptop", "@level.doll", "@level.teddy", "@level.mobile",
                      "@level.remote", "@level.book"});
    p.putToysAway();
    p.until([&] { return p.ready("hint", "h_quoby"); });
    expectTargets(p, {"@level.quoby1.babyhit"});
    // This press changes which figure is on offer: from here on the whole of "quoby" is measured,
    // not the "babyhit" inside "quoby1".
    p.tap("quoby1.babyhit");
    p.tick();
    expectTargets(p, {"@level.quoby"});
}

TEST(FingerTargets, ShellScreens) {
    Player p;
    expectTargets(p, {"@screen.BtnPlay", "@screen.BtnInstruction", "@screen.BtnCredit", "@screen.BtnMoreGame",
                      "@screen.btnClose", "@screen.soundBn.s1", "@screen.soundBnEffects.s3"});
    p.press("@screen.BtnInstruction");
    expectTargets(p, {"@screen.BtnBack"});
    p.press("@screen.BtnBack");
    p.press("@screen.BtnCredit");
    expectTargets(p, {"@screen.BtnBack", "@screen.btnUrl", "@screen.btnUrl1", "@screen.ourURL"});
    p.press("@screen.btnUrl");
    // The gate opens from btnUrl and is addressed under @doc, not @screen. Its ten digit keys are
    // checked one by one along with the way back.
    std::vector<std::string> gate = {"@doc.parentalGate.btnGateBack"};
    for (int d = 0; d < 10; ++d) gate.push_back("@doc.parentalGate.key" + std::to_string(d));
    expectTargets(p, gate);
    p.press("@doc.parentalGate.btnGateBack");
    p.press("@screen.BtnBack");
    p.press("@screen.BtnPlay");
    expectTargets(p, {"@screen.btnStart", "@screen.soundBn.s1", "@screen.soundBnEffects.s3"});
    p.press("@screen.btnStart");
    p.press("@level.btnPause");
    expectTargets(p, {"@pause.btnPlay", "@pause.btnClose"});
    p.press("@pause.btnPlay");
    p.tick();
    p.reachGoal(1);
    expectTargets(p, {"@level.*btnNext", "@level.soundBn.s1", "@level.soundBnEffects.s3"});

    // A second player, because the first has already reached the goal. At 40 ms a tick, 180 * 25
    // ticks are 180 seconds, and 5 more let the losing screen arrive.
    Player lost;
    lost.toLevel1();
    lost.tick(180 * 25 + 5);
    ASSERT_EQ(lost.screen(), "youlose");
    expectTargets(lost, {"@screen.BtnPlayAgain", "@screen.BtnMoreGame", "@screen.btnClose"});
}

}  // namespace
