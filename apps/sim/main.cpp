// quoby-sim: the game headless, one command per line on standard input, one JSON line per answer.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "launch.h"
#include "simulator.h"

// Exit status: 2 for bad arguments, 1 when the game fails to start, otherwise 0.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = sim::parseArgs(args, error);
    // No options with an empty error is not a failure: the usage goes to standard output.
    if (!options) {
        if (error.empty()) {
            std::fputs(sim::usage().c_str(), stdout);
            return 0;
        }
        std::fprintf(stderr, "quoby-sim: %s\n", error.c_str());
        return 2;
    }
    if (options->assetDir.empty()) options->assetDir = app::defaultAssetDir(argv[0]);
    sim::Simulator simulator(*options);
    if (!simulator.start(error)) {
        std::fprintf(stderr, "quoby-sim: %s\n", error.c_str());
        return 1;
    }
    std::ios::sync_with_stdio(false);
    std::string line;
    bool overLong = false;
    // Quit is tested first, so after a quitting command the loop ends without blocking on another
    // read.
    while (!simulator.quitRequested() && sim::readCommandLine(std::cin, line, overLong)) {
        std::string answer = overLong ? simulator.refuseOverLongLine(line) : simulator.handle(line);
        // Flushed per answer, since a caller on a pipe may wait for it before sending more.
        std::cout << answer << '\n' << std::flush;
    }
    return 0;
}
