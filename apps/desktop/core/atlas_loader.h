// Atlas pictures decoded on threads of their own, so that a screen's art is ready before the
// screen shows and the window never waits for a PNG. The renderer asks for what it will need
// (`want`, the atlases a frame draws from now ahead of the others), picks up what is done (`take`)
// and, for an atlas a frame must draw from right now, waits. Each file is checked against the
// build's list as it is read, so the bytes decoded are the bytes checked.
#pragma once

#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/library.h"

namespace desktop {

// The art's description from `dir`, checked against the build's list, once every atlas file is
// there (a missing one is named now; their pictures come later, through the loader). On failure
// returns null with a one-line reason.
std::shared_ptr<eng::Library> readArtDescription(const std::string& dir, std::string& error);

struct DecodedAtlas {
    eng::Image image;
    // The library's large pictures on this atlas with a large opaque inside (a backdrop, a wall):
    // the picture's source rectangle (px, py, pw, ph), then that inside (x, y, w, h, atlas pixels).
    // What it covers needs no blending and hides what lies under it.
    std::vector<std::array<int, 8>> opaque;
};

class AtlasLoader {
public:
    // `library` outlives the loader; its atlases give the sizes, `dir` the files.
    AtlasLoader(std::string dir, const eng::Library& library, int threads = 3);
    ~AtlasLoader();
    AtlasLoader(const AtlasLoader&) = delete;
    AtlasLoader& operator=(const AtlasLoader&) = delete;

    // Decoding starts in the background unless it is under way or done. Atlases wanted `first`
    // (a screen's that shows now) come before the others and are decoded side by side; the others
    // (those of screens that may come next) one at a time, so that their pictures do not pile up
    // in memory before the card takes them.
    void want(int index, bool first = false);
    // An atlas decoded in the background, handed over once; false when it is not done yet.
    bool take(int index, DecodedAtlas& out, std::string& error);
    // Whether `take` would hand it over now.
    bool done(int index) const;
    // The atlas now: taken when done, waited for when under way, decoded here otherwise.
    bool wait(int index, DecodedAtlas& out, std::string& error);
    // No longer wanted: dropped from the queue, or its picture let go when it comes.
    void forget(int index);
    // Indices wanted and not yet taken.
    std::vector<int> pending() const;

    // Reads, checks and decodes one atlas on the calling thread.
    bool load(int index, DecodedAtlas& out, std::string& error) const;

private:
    struct Result {
        bool done = false, ok = false;
        DecodedAtlas atlas;
        std::string error;
    };
    void work();

    std::string dir_;
    const eng::Library& library_;
    std::map<int, std::vector<std::array<int, 4>>> large_;   // per atlas, the pictures worth a look
    mutable std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<int> queue_;           // the first ones, then the others
    std::deque<int> later_;
    int laterUnderWay_ = 0;
    std::map<int, Result> results_;   // wanted (queued, decoding or done) and not yet taken
    bool quit_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace desktop
