// The desktop game's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

// A click the front end replays by itself, at a stage point, some game time after the first frame.
// Only for the window test: it drives the real event path without a person at the mouse.
struct ScriptedClick {
    double x = 0, y = 0;
    int atMs = 0;
};

struct Options {
    bool help = false, version = false;
    bool fullscreen = false;
    bool mute = false;
    bool verbose = false;
    bool softwareRenderer = false;
    std::string assetDir;           // empty: beside the executable
    int windowWidth = 0, windowHeight = 0;   // 0: the largest comfortable 5:3 size

    // Test hooks (not in --help).
    int screenshotAfterMs = -1;     // write the frame drawn this much game time after the first, then quit
    std::string screenshotFile;
    std::vector<ScriptedClick> clicks;
    std::string documentClass;      // a plain clip of the art instead of the game (fixture art)

    // Bench hooks (not in --help; used by bench/desktop/compare.sh).
    int benchFrames = 0;            // this many frames drawn back to back, timed, then quit
    int benchAtMs = 0;              // ... this much game time after the first frame
    std::string benchScene;         // where the last of them is written as quads (for the raw SDL2 loop)
};

// On a bad command line returns nothing with a one-line reason in `error`.
std::optional<Options> parseArgs(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace desktop
