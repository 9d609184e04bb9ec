// Atlas pictures decoded on a thread of their own, so that a screen's art is ready before the
// screen shows and the window never waits for a PNG. The renderer asks for what it will need
// (`want`), picks up what is done (`take`) and, for an atlas a frame draws from right now, waits.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/library.h"

namespace desktop {

class AtlasLoader {
public:
    // `library` outlives the loader; its atlases give the sizes, `dir` the files.
    AtlasLoader(std::string dir, const eng::Library& library);
    ~AtlasLoader();
    AtlasLoader(const AtlasLoader&) = delete;
    AtlasLoader& operator=(const AtlasLoader&) = delete;

    // Decoding starts in the background unless it is under way or done.
    void want(int index);
    // An atlas decoded in the background, handed over once; false when it is not done yet.
    bool take(int index, eng::Image& out, std::string& error);
    // The atlas now: taken when done, waited for when under way, decoded here otherwise.
    bool wait(int index, eng::Image& out, std::string& error);
    // No longer wanted: dropped from the queue, or its picture let go when it comes.
    void forget(int index);
    // Indices wanted and not yet taken.
    std::vector<int> pending() const;

private:
    struct Result {
        bool done = false, ok = false;
        eng::Image image;
        std::string error;
    };
    void work();

    std::string dir_;
    const eng::Library& library_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<int> queue_;
    std::map<int, Result> results_;   // wanted (queued, decoding or done) and not yet taken
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace desktop
