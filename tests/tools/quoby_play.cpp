// quoby-play: plays the whole game through the simulator, from the title to the win screen, every
// level by its rules, and prints what each level scored.
//
//     quoby-play [--seed N]... [--shots DIR] [--finger N]
//
// --seed N (repeatable; default 1, 2 and 3) seeds the game's random source; --shots DIR writes a
// picture of each level, 40 ticks in, as DIR/levelN.png; --finger N presses like a small child,
// each press off the middle of its thing by a Gaussian scatter of 20 stage points seeded by N, and
// prints what that finger missed in each level. Exits 0 when every game reached the win
// screen with a final score and face that match its levels; 1 otherwise (also when a level had no
// player in this build and was skipped); 2 on a bad command line.
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "game/whole_game_player.h"

namespace {

std::vector<int> seeds;
std::string shotsDir;
unsigned fingerSeed = 0;
bool allComplete = true;

TEST(QuobyPlay, WholeGame) {
    for (int seed : seeds) {
        std::function<void(int, shelltest::Player&)> shot;
        if (!shotsDir.empty())
            shot = [](int level, shelltest::Player& p) {
                p.cmd("screenshot " + shotsDir + "/level" + std::to_string(level) + ".png");
            };
        wholegame::GameRun run = wholegame::play(seed, shot, {}, fingerSeed);
        std::cout << run.report() << std::flush;
        EXPECT_TRUE(run.unknownNames.empty()) << "seed " << seed << ": a level looked up names its scene lacks";
        if (!run.complete()) {
            allComplete = false;
            continue;
        }
        EXPECT_EQ(run.finalScore, static_cast<int>(run.totals)) << "seed " << seed;
        EXPECT_EQ(run.face, wholegame::expectedFace(run.starCount)) << "seed " << seed;
    }
}

int usage(const char* why) {
    std::cerr << "quoby-play: " << why << "\nusage: quoby-play [--seed N]... [--shots DIR] [--finger N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << "usage: quoby-play [--seed N]... [--shots DIR] [--finger N]\n"
                         "Plays the whole game from the title to the win screen and prints each level's score.\n";
            return 0;
        }
        if (i + 1 >= argc) return usage(("" + a + " needs a value").c_str());
        std::string v = argv[++i];
        if (a == "--seed" || a == "--finger") {
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 0 || n > 2147483647L) return usage((a + " takes a whole number, not \"" + v + "\"").c_str());
            if (a == "--seed") seeds.push_back(static_cast<int>(n));
            else if (n == 0) return usage("--finger takes a seed of 1 or more");
            else fingerSeed = static_cast<unsigned>(n);
        } else if (a == "--shots") {
            std::error_code ec;
            if (!std::filesystem::is_directory(v, ec)) return usage(("--shots takes a folder that exists, not \"" + v + "\"").c_str());
            shotsDir = v;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    if (seeds.empty()) seeds = {1, 2, 3};
    char brief[] = "--gtest_brief=1";
    char* gtestArgv[] = {argv[0], brief, nullptr};
    int gtestArgc = 2;
    testing::InitGoogleTest(&gtestArgc, gtestArgv);
    int failed = RUN_ALL_TESTS();
    if (failed) return 1;
    return allComplete ? 0 : 1;
}
