// Prints the atlases the game's first frame draws from, as a JSON array, so that the web page can
// fetch them while its code is still on its way. Usage: quoby-first-art ASSET_DIR [OUT_FILE]
#include <cstdio>
#include <set>
#include <string>

#include "engine/json.h"
#include "simulator.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: quoby-first-art ASSET_DIR [OUT_FILE]\n");
        return 2;
    }
    sim::Options options;
    options.assetDir = argv[1];
    sim::Simulator game(options);
    std::string error;
    if (!game.start(error)) {
        std::fprintf(stderr, "quoby-first-art: %s\n", error.c_str());
        return 1;
    }
    std::set<int> atlases;
    for (const eng::DrawCommand& c : game.runtime().renderList())
        if (c.atlas >= 0) atlases.insert(c.atlas);
    eng::Json out = eng::Json::array();
    for (int a : atlases) out.push(a);
    const std::string text = out.dump() + "\n";
    if (argc == 2) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    std::FILE* f = std::fopen(argv[2], "w");
    if (!f || std::fputs(text.c_str(), f) < 0 || std::fclose(f) != 0) {
        std::fprintf(stderr, "quoby-first-art: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
