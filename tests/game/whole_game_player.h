// Plays the whole game through the simulator the way a child would: from the title through the
// page and the course of each level to the win screen, every level by its own rules (each level's
// player waits for what the bubbles and the pointing hand ask and does it; no clip is sent to its
// goal). A level that is not won is reported, and the run stops there: the game offers no way past
// a level but winning it.
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "levels/level1_player.h"
#include "levels/level2_player.h"
#include "levels/level3_player.h"
#include "levels/level4_player.h"
#include "support/unknown_names.h"

namespace wholegame {

using shelltest::json;

struct LevelRun {
    int level = 0;
    bool played = false;
    std::string skipped;     // why it was not played
    bool failed = false;     // played, but its panel never came up
    int score = 0, bonus = 0, stars = 0, secondsLeft = 0;
    double stored = 0;       // the total the game kept for it
    shelltest::FingerTally finger;   // what a scattered finger missed in it (when one played)
    std::vector<std::string> wrongDrops;   // where its drops were refused
};

struct GameRun {
    int seed = 0;
    std::vector<LevelRun> levels;
    bool won = false;        // the win screen came up
    std::string screen;      // where the run ended
    int finalScore = 0, face = 0, starCount = 0;
    double totals = 0;       // the four stored totals added up
    std::vector<std::string> unknownNames;   // the log's lines for names a level's scene lacks
    bool complete() const { return won && levels.size() == 4; }
    bool scattered = false;  // played with a scattered finger
    std::string report() const;
};

inline std::string GameRun::report() const {
    std::ostringstream out;
    out << "seed " << seed << ":\n";
    for (const LevelRun& l : levels) {
        out << "  level " << l.level << ": ";
        if (l.failed) {
            out << "NOT WON (" << l.skipped << ")";
            if (scattered) out << "; finger: " << l.finger.report();
            out << "\n";
            continue;
        }
        if (!l.played) {
            out << "SKIPPED (" << l.skipped << ")\n";
            continue;
        }
        out << "won, " << l.score << " + bonus " << l.bonus << " = " << l.stored << ", " << l.stars
            << (l.stars == 1 ? " star" : " stars") << ", " << l.secondsLeft << " s left";
        if (scattered) out << "; finger: " << l.finger.report();
        out << "\n";
        for (const std::string& w : l.wrongDrops) out << "    wrong drop: " << w << "\n";
    }
    if (won) out << "  win screen: final score " << finalScore << ", face " << face << " (" << starCount << " stars)\n";
    else out << "  stopped on the " << screen << " screen: the game was not played to its end\n";
    for (const std::string& line : unknownNames) out << "  log: " << line << "\n";
    return out.str();
}

// Where each level's stored total is kept.
inline const char* totalField(int level) {
    static const char* fields[] = {"totalScore1", "totalScore2", "totalScore3", "totalScore4"};
    return fields[level - 1];
}

// The win screen's face for the stars of the whole game: 1 smiles widest.
inline int expectedFace(int starCount) {
    double star = starCount / 4.0;
    if (star == 0) star = 1;
    if (star >= 2) return 1;
    if (star > 1) return 2;
    return 3;
}

// Plays one game. `shot(level, player)` is called once in each level, 40 ticks in (for pictures);
// leave it empty to play without pausing. `idle[n - 1]` seconds pass at the start of level n before
// the child starts to play (a slow child: fewer seconds left, fewer stars). A `fingerSeed` above 0
// plays every level's presses with a scattered finger of that seed (support/finger.h).
inline GameRun play(int seed, const std::function<void(int, shelltest::Player&)>& shot = {},
                    std::vector<int> idle = {}, unsigned fingerSeed = 0) {
    idle.resize(4, 0);
    GameRun run;
    run.seed = seed;
    level1test::Level1 game(seed);   // from the title to level 1's page, and into the level
    std::unique_ptr<shelltest::Finger> finger;
    if (fingerSeed > 0) {
        finger = std::make_unique<shelltest::Finger>(game, fingerSeed);
        game.finger = finger.get();
        run.scattered = true;
    }
    auto fingerShare = [&] { return finger ? finger->share() : shelltest::FingerTally{}; };
    auto finish = [&](int n) {
        LevelRun l;
        l.level = n;
        l.played = true;
        json lv = game.level();
        l.score = lv["gameScore"].get<int>();
        l.bonus = lv["bonusScore"].get<int>();
        l.secondsLeft = lv["levelTime"].get<int>();
        l.stars = game.state()["star"].get<int>();
        l.finger = fingerShare();
        if (finger) l.wrongDrops = std::exchange(finger->misses, {});
        game.press("@level.*btnNext");
        l.stored = game.state()[totalField(n)].get<double>();
        run.levels.push_back(l);
    };
    auto panelUp = [&] { return game.get("@level.levelUp")["frameLabel"] == "middle"; };
    auto pause = [&](int n) {
        if (shot) {
            game.tick(40);
            shot(n, game);
        }
        game.tick(idle[n - 1] * 25LL);
    };
    auto skip = [&](int n, const std::string& why) {
        LevelRun l;
        l.level = n;
        l.skipped = why;
        run.levels.push_back(l);
    };

    auto fail = [&](int n) {
        skip(n, "its player did not reach the level-up panel");
        run.levels.back().failed = true;
        run.levels.back().finger = fingerShare();
    };
    using LevelPlay = void (*)(shelltest::Player&);
    // A level listed without a player would be reported as skipped, and the run would stop there.
    LevelPlay players[5] = {nullptr, nullptr, level2test::playLevel2, level3test::playLevel3, level4test::playLevel4};
    pause(1);
    game.playToCorner();
    game.putToysAway();
    game.backToChair();
    game.until(panelUp);
    bool on = panelUp();
    if (on) finish(1);
    else fail(1);
    for (int n = 2; n <= 4 && on; ++n) {
        if (!players[n]) {
            skip(n, "no level-" + std::to_string(n) + " player in this build");
            for (int m = n + 1; m <= 4; ++m) skip(m, "not reached");
            on = false;
            break;
        }
        game.press("@screen.btnStart");
        pause(n);
        players[n](game);
        if (!panelUp()) {
            fail(n);
            on = false;
            break;
        }
        finish(n);
    }
    json s = game.state();
    run.screen = s["screen"].get<std::string>();
    run.won = run.screen == "youwin";
    run.starCount = s["starCount"].get<int>();
    run.finalScore = s["finalScore"].get<int>();
    for (int n = 1; n <= 4; ++n) run.totals += s[totalField(n)].get<double>();
    if (run.won) run.face = game.get("@screen.mySmiley")["frame"].get<int>();
    run.unknownNames = simtest::unknownNames(game.driver().cmd("log"));
    return run;
}

}  // namespace wholegame
