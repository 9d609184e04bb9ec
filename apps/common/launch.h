// Start-up shared by every front end: load the baked art, bind the game to it, put the document up.
#pragma once

#include <memory>
#include <string>

#include "engine/runtime.h"
#include "game/game.h"

namespace app {

struct LaunchOptions {
    std::string assetDir;        // holds art/ and sound/
    std::string documentClass;   // a plain clip of this class stands in for the game (fixtures)
    bool deferAtlases = false;   // leave the atlas pictures undecoded until something draws
    bool atlasesLater = false;   // the atlas files themselves come later (the web page fetches them)
    std::shared_ptr<eng::Library> library;   // read already (beside other start-up work); else read here
};

// On failure returns null with a one-line reason in `error`.
std::unique_ptr<game::GameView> launch(eng::Runtime& runtime, const LaunchOptions& options, std::string& error);

// The folder of assets beside an executable: <exe dir>/assets, then <exe dir>/../assets.
std::string defaultAssetDir(const char* argv0);

}  // namespace app
