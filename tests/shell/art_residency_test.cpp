// Each screen holds only the art it draws, and the art of the screen that comes next is ready
// before it shows: what `state` reports as held ("atlases"), checked against what the stage draws.
#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/atlas_use.h"
#include "engine/software_renderer.h"
#include "game/levels/Step.h"
#include "support/shell_player.h"

namespace {

using shelltest::json;
using shelltest::Player;

std::set<int> held(Player& p) {
    std::set<int> out;
    const json s = p.state();
    for (const auto& a : s["atlases"]) out.insert(a.get<int>());
    return out;
}

std::set<int> ofClass(Player& p, const std::string& cls) {
    auto& use = *p.driver().sim().runtime().atlasUse();
    auto v = eng::atlasIndices(use.ofClass(cls));
    return {v.begin(), v.end()};
}

// The atlases the frame now on screen draws from.
std::set<int> drawn(Player& p) {
    std::set<int> out;
    for (const auto& c : p.driver().sim().runtime().renderList())
        if (c.atlas >= 0) out.insert(c.atlas);
    return out;
}

bool includes(const std::set<int>& big, const std::set<int>& small) {
    return std::includes(big.begin(), big.end(), small.begin(), small.end());
}

std::string str(const std::set<int>& s) {
    std::string out;
    for (int i : s) out += (out.empty() ? "" : " ") + std::to_string(i);
    return "{" + out + "}";
}

// What only `a` draws and `b` never does.
std::set<int> onlyIn(const std::set<int>& a, const std::set<int>& b) {
    std::set<int> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
    return out;
}

// Through every screen of a won game: each frame's atlases are held, the next screen's are held
// before the press that shows it, and a level holds nothing only the title or the tutorial draw.
TEST(ArtResidency, EveryScreenHoldsWhatItDrawsAndTheNextOneIsReadyBeforeItShows) {
    Player p;
    auto check = [&](const std::string& where) {
        EXPECT_TRUE(includes(held(p), drawn(p))) << where << ": draws " << str(drawn(p)) << ", holds " << str(held(p));
    };
    // The tutorial's page of level n is made when it shows: only that page's art is held.
    auto page = [&](int n) { return ofClass(p, "Tutorial_page" + std::to_string(n)); };
    auto onlyPage = [&](int n, const std::string& where) {
        EXPECT_TRUE(includes(held(p), page(n))) << where << ": the tutorial's page " << n << " is not ready";
        for (int k = 1; k <= 4; ++k) {
            if (k == n) continue;
            for (int a : onlyIn(onlyIn(page(k), page(n)), drawn(p)))
                EXPECT_FALSE(held(p).count(a)) << where << " holds atlas " << a << " of the tutorial's page " << k;
        }
    };
    check("title");
    EXPECT_TRUE(includes(held(p), ofClass(p, "Tutorial"))) << "the tutorial's art is not ready on the title";
    onlyPage(1, "title");
    p.press("@screen.BtnPlay");
    check("tutorial 1");
    for (int n = 1; n <= 4; ++n) {
        const std::string level = "Step" + std::to_string(n);
        onlyPage(n, "tutorial " + std::to_string(n));
        EXPECT_TRUE(includes(drawn(p), page(n))) << "tutorial " << n << " does not show its page";
        EXPECT_TRUE(includes(held(p), ofClass(p, level))) << level << "'s art is not ready on its tutorial";
        p.press("@screen.btnStart");
        ASSERT_EQ(p.screen(), "level");
        check("level " + std::to_string(n));
        const std::set<int> title = onlyIn(onlyIn(ofClass(p, "Welcome"), ofClass(p, level)), ofClass(p, "PauseScreen"));
        for (int a : title) EXPECT_FALSE(held(p).count(a)) << level << " holds atlas " << a << " of the title";
        p.tick(100);
        check("level " + std::to_string(n) + " later");
        const std::string after = n < 4 ? "Tutorial" : "YouWin";
        p.reachGoal(n);
        EXPECT_TRUE(includes(held(p), ofClass(p, after))) << after << "'s art is not ready when level " << n << " is won";
        if (n < 4) onlyPage(n + 1, "level " + std::to_string(n) + " won");
        p.press("@level.*btnNext");
        check("after level " + std::to_string(n));
        EXPECT_TRUE(includes(held(p), drawn(p)));
    }
    EXPECT_EQ(p.screen(), "youwin");
    const std::set<int> levelOnly = onlyIn(ofClass(p, "Step4"), ofClass(p, "YouWin"));
    for (int a : onlyIn(levelOnly, ofClass(p, "Welcome"))) EXPECT_FALSE(held(p).count(a)) << "the win screen holds atlas " << a;
}

// The lose screen is made ready in the clock's last seconds, not all through the level.
TEST(ArtResidency, TheLoseScreenIsReadyOnlyNearTheEndOfTheClock) {
    Player p;
    p.toLevel1();
    const std::set<int> lose = onlyIn(ofClass(p, "YouLose"), ofClass(p, "Step1"));
    ASSERT_FALSE(lose.empty()) << "the lose screen draws nothing the level does not";
    EXPECT_FALSE(includes(held(p), lose));
    p.tick(25LL * 170);
    EXPECT_TRUE(includes(held(p), lose)) << "held " << str(held(p)) << " ten seconds before the end";
    p.tick(25LL * 11);
    ASSERT_EQ(p.screen(), "youlose");
    EXPECT_TRUE(includes(held(p), drawn(p)));
    // Its page is in pieces (stage-sized pictures of both result pages made it 24.7 MB).
    EXPECT_LT(p.state()["atlasBytes"].get<long long>(), 17'000'000) << "the lose screen holds " << str(held(p));
}

// Each tutorial page is several pictures, each baked as large as its own ink: drawn as one picture,
// a page was baked as its whole ink box, mostly empty paper (2.6 to 2.8 MB a page).
TEST(ArtResidency, EachTutorialPageHoldsLittleMoreThanItsInk) {
    Player p;
    auto& lib = p.driver().sim().runtime().library();
    for (int n = 1; n <= 4; ++n) {
        const std::set<int> atlases = ofClass(p, "Tutorial_page" + std::to_string(n));
        long long bytes = 0;
        for (int a : atlases) bytes += 4LL * lib.atlases[static_cast<size_t>(a)].width * lib.atlases[static_cast<size_t>(a)].height;
        EXPECT_LT(bytes, 2'200'000) << "page " << n << " holds " << str(atlases);
    }
}

// From the title to the page of level n.
void toPage(Player& p, int n) {
    p.press("@screen.BtnPlay");
    for (int k = 1; k < n; ++k) {
        p.press("@screen.btnStart");
        p.winLevel(k);
    }
    ASSERT_EQ(p.screen(), "tutorial");
}

// The atlases only the level-done panel draws: none the level or its pause screen draws too.
std::set<int> panelOnly(Player& p, int level) {
    return onlyIn(onlyIn(ofClass(p, game::Step::kPanelClass), ofClass(p, "Step" + std::to_string(level))),
                  ofClass(p, "PauseScreen"));
}

bool holdsAny(Player& p, const std::set<int>& atlases) {
    for (int a : held(p))
        if (atlases.count(a)) return true;
    return false;
}

// The level-done panel is made when the level ends: its art is held neither on the tutorial nor
// through the level, and from the tick the goal is reached on, before the panel shows, it is;
// also when a rewarded winning action shortens the wait.
TEST(ArtResidency, ThePanelIsReadyFromTheGoalOnAndNotBefore) {
    struct Case { int level; bool rewarded; };
    for (Case c : {Case{1, false}, Case{1, true}, Case{2, false}, Case{2, true}, Case{3, true}, Case{4, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.rewarded ? ", rewarded" : ""));
        Player p;
        toPage(p, c.level);
        const std::set<int> panel = panelOnly(p, c.level);
        ASSERT_FALSE(panel.empty()) << "the level draws every atlas of the panel";
        EXPECT_FALSE(holdsAny(p, panel)) << "the tutorial holds the panel's art " << str(panel);
        p.press("@screen.btnStart");
        EXPECT_EQ(p.get("@level.levelUp")["class"], "MovieClip") << "the panel is made before the level ends";
        p.tick(200);
        EXPECT_FALSE(holdsAny(p, panel)) << "the level holds the panel's art " << str(panel) << " while played";
        if (c.rewarded)
            std::dynamic_pointer_cast<game::Step>(p.driver().sim().view().level())->updateScoreBar();
        p.cmd(std::string("goto @level.") + shelltest::goalOf(c.level) + " happy");
        int waited = 0, notHeld = -1;
        for (p.tick(); !p.state()["isLevelUp"] && waited < 100; p.tick(), ++waited)
            if (notHeld < 0 && !includes(held(p), panel)) notHeld = waited;
        EXPECT_EQ(notHeld, -1) << "not held " << notHeld << " ticks after the goal, before the panel shows";
        ASSERT_TRUE(p.state()["isLevelUp"]);
        EXPECT_GT(waited, 0) << "the panel showed on the tick the goal was reached";
        EXPECT_EQ(p.get("@level.levelUp")["class"], game::Step::kPanelClass);
        p.tick(40);   // the card down and its stars popped in
        // It draws art of its own (not every atlas of it: the stars not won may lie apart).
        std::set<int> own;
        for (int a : drawn(p))
            if (panel.count(a)) own.insert(a);
        EXPECT_FALSE(own.empty()) << "the panel draws none of its own atlases " << str(panel);
        EXPECT_TRUE(includes(held(p), drawn(p)));
    }
}

// The clock running out with the goal reached shows the panel at once, with no completion delay:
// in the clock's last seconds its art is ready whatever the goal.
TEST(ArtResidency, ThePanelIsReadyInTheClocksLastSeconds) {
    for (int n : {1, 3}) {
        SCOPED_TRACE("level " + std::to_string(n));
        Player p;
        toPage(p, n);
        const std::set<int> panel = panelOnly(p, n);
        p.press("@screen.btnStart");
        const long long ticks = 25LL * p.level()["levelTime"].get<int>();
        p.tick(ticks - 25 * 16);
        ASSERT_EQ(p.level()["levelTime"], 16);
        EXPECT_FALSE(holdsAny(p, panel)) << "held 16 seconds before the end";
        p.tick(25);
        EXPECT_TRUE(includes(held(p), panel)) << "not held 15 seconds before the end";
        p.tick(25 * 15 - 1);   // to the last tick
        EXPECT_TRUE(includes(held(p), panel));
        p.cmd(std::string("goto @level.") + shelltest::goalOf(n) + " happy");
        p.tick();
        ASSERT_EQ(p.level()["levelTime"], 0);
        ASSERT_TRUE(p.state()["isLevelUp"]) << "the last tick with the goal reached wins";
        EXPECT_TRUE(includes(drawn(p), panel));
        EXPECT_TRUE(includes(held(p), drawn(p)));
    }
}

// The held bytes are what the held atlases take on a GPU, and a level holds far less than the
// whole game's art.
TEST(ArtResidency, ALevelHoldsAFractionOfTheArt) {
    Player p;
    p.toLevel1();
    json s = p.state();
    auto& lib = p.driver().sim().runtime().library();
    long long all = 0, mine = 0;
    // (4 bytes a pixel; the glyphs' atlas is held as its coverage alone, 1)
    auto bytes = [](const eng::Image& a) { return (a.coverage ? 1LL : 4LL) * a.width * a.height; };
    for (const auto& a : lib.atlases) all += bytes(a);
    for (const auto& a : s["atlases"]) mine += bytes(lib.atlases[static_cast<size_t>(a.get<int>())]);
    EXPECT_TRUE(lib.atlases[static_cast<size_t>(lib.defaultFont()->glyphs.at('A').sprite.atlas)].coverage);
    EXPECT_EQ(s["atlasBytes"].get<long long>(), mine);
    EXPECT_LT(mine * 2, all) << "level 1 holds " << mine << " of " << all << " bytes";
}

// A screenshot decodes only what the screen holds, and lets go what it no longer holds.
TEST(ArtResidency, ScreenshotsDecodeOnlyTheHeldAtlases) {
    Player p;
    const std::string file = testing::TempDir() + "quoby_residency.png";
    p.cmd("screenshot " + file);
    auto& renderer = static_cast<eng::SoftwareRenderer&>(*p.driver().sim().runtime().platform().renderer);
    auto flags = renderer.resident();
    std::set<int> decoded;
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) decoded.insert(static_cast<int>(i));
    EXPECT_EQ(decoded, held(p));
    p.toLevel1();
    p.cmd("screenshot " + file);
    flags = renderer.resident();
    decoded.clear();
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) decoded.insert(static_cast<int>(i));
    EXPECT_EQ(decoded, held(p));
    std::remove(file.c_str());
}

// The title holds the tutorial's art, the screen that comes next, and the tutorial holds level 1's,
// the peak of a play. Their backgrounds (and the title's) are made of small pieces sharing atlases,
// so that costs a phone a few megabytes, not pictures the size of the stage in atlases of their own.
TEST(ArtResidency, TheTitleAndTheTutorialHoldTheNextScreenInAFewMegabytes) {
    Player p;
    auto& lib = p.driver().sim().runtime().library();
    const std::set<int> ahead = onlyIn(held(p), ofClass(p, "Welcome"));
    EXPECT_TRUE(includes(ahead, onlyIn(ofClass(p, "Tutorial_bg"), ofClass(p, "Welcome"))));
    long long bytes = 0;
    for (int a : ahead) bytes += 4LL * lib.atlases[static_cast<size_t>(a)].width * lib.atlases[static_cast<size_t>(a)].height;
    EXPECT_LT(bytes, 4'000'000) << "the title holds " << str(ahead) << " for the tutorial";
    // The title's own room is in pieces too (one picture of it made the title hold 16.8 MB).
    EXPECT_LT(p.state()["atlasBytes"].get<long long>(), 14'000'000) << "the title holds " << str(held(p));
    p.press("@screen.BtnPlay");
    ASSERT_EQ(p.screen(), "tutorial");
    EXPECT_LT(p.state()["atlasBytes"].get<long long>(), 22'000'000) << "the tutorial holds " << str(held(p));
}

}  // namespace
