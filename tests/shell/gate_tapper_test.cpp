// A child tapping anywhere, fast and for hours: taps every 50 ms of game time at random points
// over the whole stage (link buttons and the gate's keypad included), across every screen the
// taps reach. No link may leave the game.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "support/sim_driver.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Ten times slower under the sanitizers, where the point is the memory, not the odds: the optimised
// run taps the million.
constexpr long kTaps = 20000;
#else
constexpr long kTaps = 1000000;
#endif

// About a minute on one core (optimised). QUOBY_TAPS=N taps N times instead (a look by hand).
TEST(GateTapper, AMillionRandomTapsOpenNoLink) {
    const long taps = std::getenv("QUOBY_TAPS") ? std::atol(std::getenv("QUOBY_TAPS")) : kTaps;
    sim::Options o;
    o.seed = 26;
    simtest::SimDriver game(o);
    sim::Simulator& sim = game.sim();
    std::mt19937 rng(2601);
    std::uniform_int_distribution<int> x(0, 799), y(0, 479);
    auto started = std::chrono::steady_clock::now();
    long owedMs = 0, gates = 0;
    bool gateWasUp = false;
    char line[64];
    for (long i = 0; i < taps; ++i) {
        std::snprintf(line, sizeof line, "click %d %d", x(rng), y(rng));
        sim.handle(line);
        for (owedMs += 50; owedMs >= 40; owedMs -= 40) sim.handle("tick");
        if (i % 64 == 0) {
            std::string err;
            bool up = sim.resolve("@doc.parentalGate", err) != nullptr;
            if (up && !gateWasUp) ++gates;
            gateWasUp = up;
            sim.handle("dialog 1");   // a quit question the taps opened is answered "stay"
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    auto links = game.cmd("links")["opened"];
    std::printf("%ld taps in %.1f s: the gate came up about %ld times, %zu links opened\n", taps, seconds, gates,
                links.size());
    EXPECT_TRUE(links.empty()) << links.dump();
}

}  // namespace
