// The random-event storm: every screen and every level the game has, each stormed with random
// presses, drags, keys, focus changes, dialog answers and long waits. Nothing of it may crash the
// game, leave it without a screen or make it answer an error to a well-formed command; after it, a
// scripted play of level 1 in the same process still reaches its panel.
//
// QUOBY_STORM_EVENTS (default 5000) sets the events of one run, QUOBY_STORM_SEED (default 1) its
// seed; scripts/storm.sh runs many seeds in parallel (200,000 events in CI, 1,000,000 on demand).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "levels/level1_player.h"
#include "support/shell_player.h"
#include "support/unknown_names.h"

namespace {

using nlohmann::json;

long long envNumber(const char* name, long long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long long n = std::strtoll(v, &end, 10);
    return (*end == '\0' && n > 0) ? n : fallback;
}

struct Storm {
    std::mt19937 rng;
    explicit Storm(unsigned seed) : rng(seed) {}
    int upTo(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    std::string number(int hi) {
        // Whole and fractional stage points, and the very edges.
        if (upTo(12) == 0) return std::to_string(upTo(2) * hi);
        if (upTo(4) == 0) return std::to_string(upTo(hi * 100 + 1) / 100.0);
        return std::to_string(upTo(hi + 1));
    }
    std::string point() { return number(800) + " " + number(480); }
    std::string next() {
        switch (upTo(40)) {
            case 0: return "key back";
            case 1: return "key home";
            case 2: return "deactivate";
            case 3: return "activate";
            case 4: return upTo(2) ? "network off" : "network on";
            case 5: return "tick " + std::to_string(100 + upTo(2000));   // a long wait: clocks run out
            case 6: case 7: case 8: return "tick " + std::to_string(1 + upTo(40));
            case 9: case 10: return "tick";
            case 11: case 12: case 13: case 14: return "down " + point();
            case 15: case 16: case 17: case 18: return "up " + point();
            case 19: case 20: case 21: case 22: case 23: case 24: return "move " + point();
            default: return "click " + point();
        }
    }
};

// A way into one part of the game from a fresh start, and what shows it got there.
struct Station {
    std::string name;
    std::function<void(shelltest::Player&)> reach;
    std::string screen;
    int level = 0;
};

// Levels are won the short way (goal sent to "happy"), so the storm reaches every level there is.
void toLevel(shelltest::Player& p, int n) {
    p.tick(25);
    p.press("@screen.BtnPlay");
    for (int k = 1; k < n; ++k) {
        p.tick(30);
        p.press("@screen.btnStart");
        p.tick(40);
        p.winLevel(k);
    }
    p.tick(30);
    p.press("@screen.btnStart");
    p.tick(40);
}

std::vector<Station> stations(int levels) {
    std::vector<Station> all;
    all.push_back({"title", [](shelltest::Player& p) { p.tick(25); }, "welcome"});
    all.push_back({"instructions", [](shelltest::Player& p) { p.tick(25); p.press("@screen.BtnInstruction"); p.tick(30); }, "instruction"});
    all.push_back({"credits", [](shelltest::Player& p) { p.tick(25); p.press("@screen.BtnCredit"); p.tick(30); }, "credits"});
    all.push_back({"level page", [](shelltest::Player& p) { p.tick(25); p.press("@screen.BtnPlay"); p.tick(30); }, "tutorial"});
    for (int n = 1; n <= levels; ++n) all.push_back({"level " + std::to_string(n), [n](shelltest::Player& p) { toLevel(p, n); }, "level", n});
    all.push_back({"pause", [](shelltest::Player& p) { toLevel(p, 1); p.tick(50); p.press("@level.*btnPause"); p.tick(10); }, "level", 1});
    all.push_back({"lost", [](shelltest::Player& p) { toLevel(p, 1); p.tick(25 * 200); }, "youlose"});
    all.push_back({"won", [levels](shelltest::Player& p) { toLevel(p, levels); p.winLevel(levels); p.tick(60); }, "youwin"});
    return all;
}

long long peakMemoryKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
    return -1;
}

}  // namespace

TEST(Storm, EveryScreenAndLevelTakesRandomEventsAndLevel1StillPlaysAfter) {
    const long long events = envNumber("QUOBY_STORM_EVENTS", 5000);
    const unsigned seed = static_cast<unsigned>(envNumber("QUOBY_STORM_SEED", 1));
    // Every level the game has: as levels land, the storm plays them.
    const int levels = simtest::SimDriver().cmd("state").value("maxLevel", 4);
    const auto all = stations(levels);
    const long long each = std::max<long long>(1, (events + static_cast<long long>(all.size()) - 1) /
                                                      static_cast<long long>(all.size()));
    std::set<std::string> screens;
    long long sent = 0;
    for (size_t s = 0; s < all.size(); ++s) {
        const Station& st = all[s];
        SCOPED_TRACE("seed " + std::to_string(seed) + ", station " + st.name);
        shelltest::Player p(simtest::options({"--seed", std::to_string(seed * 100 + s)}));
        st.reach(p);
        json at = p.state();
        ASSERT_EQ(at["screen"], st.screen) << "the storm did not reach " << st.name;
        if (st.level) {
            ASSERT_EQ(at["currentLevel"], st.level);
        }
        Storm storm(seed * 7919u + static_cast<unsigned>(s));
        for (long long i = 0; i < each; ++i, ++sent) {
            std::string command = storm.next();
            json answer = p.driver().cmd(command);
            ASSERT_FALSE(answer.contains("error")) << "event " << i << ": " << command << " -> " << answer.dump();
            if (i % 64 == 0) {
                json state = p.driver().cmd("state");
                ASSERT_TRUE(state["screen"].is_string()) << "event " << i << ": " << state.dump();
                screens.insert(state["screen"].get<std::string>());
                // Keep playing: a quit question the storm opened is answered "stay" mostly.
                if (p.driver().cmd("dialog")["open"] == true) p.driver().cmd(storm.upTo(8) ? "dialog 1" : "dialog 0");
            }
        }
        // Whatever was pressed, no level looked up a name its scene lacks.
        for (const std::string& line : simtest::unknownNames(p.driver().cmd("log"))) ADD_FAILURE() << line;
    }
    std::string seen;
    for (const auto& sc : screens) seen += sc + " ";
    std::printf("storm: seed %u, %lld events over %zu stations; screens seen: %s; peak memory %lld KB\n", seed, sent,
                all.size(), seen.c_str(), peakMemoryKb());
    RecordProperty("events", std::to_string(sent));
    RecordProperty("peak_kb", std::to_string(peakMemoryKb()));

    // The same process plays level 1 by the rules, to its panel.
    level1test::Level1 play(static_cast<int>(seed));
    play.playToCorner();
    play.putToysAway();
    play.backToChair();
    play.until([&] { return play.get("@level.levelUp")["frameLabel"] == "middle"; });
    EXPECT_EQ(play.get("@level.levelUp")["frameLabel"], "middle");
    for (const std::string& line : simtest::unknownNames(play.driver().cmd("log"))) ADD_FAILURE() << line;
}
