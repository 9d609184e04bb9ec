// Ogg Vorbis decoded a slice at a time, so that a long music track never holds up an animation
// frame: the page fetches a file, the decoder works through it in the time left over by the frames.
// Files are checked by the engine's own decoder first (headers, channels, rate, truncation).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

namespace web {

class SliceDecoder {
public:
    // A decoded sound: one plane of float samples per channel (what Web Audio keeps), all `frames` long.
    using Done = std::function<void(int handle, const std::vector<float>* planes, int channels, int frames, int rate)>;
    using Failed = std::function<void(int handle, const std::string& error)>;

    SliceDecoder(Done done, Failed failed) : done_(std::move(done)), failed_(std::move(failed)) {}
    ~SliceDecoder();

    // Takes a file to decode; `first` puts it ahead of the others. False (with the reason) when the
    // file is no playable Ogg Vorbis.
    bool add(int handle, const uint8_t* data, size_t size, bool first, std::string& error);
    // Decodes for about `budgetMs`, handing over every sound that gets finished.
    void work(double budgetMs);
    // A start waits for this sound: it goes first, and with `now` it is finished at once.
    void hurry(int handle, bool now);
    bool idle() const { return jobs_.empty(); }

private:
    struct Job {
        int handle = -1;
        std::vector<uint8_t> bytes;
        stb_vorbis* vorbis = nullptr;
        int channels = 0, rate = 0;
        std::vector<float> planes[2];
        size_t frames = 0;
    };
    void close(Job& job);
    // Decodes the front job for up to `budgetMs` (forever when negative); false when it ended.
    bool stepFront(double untilMs);

    std::deque<std::unique_ptr<Job>> jobs_;
    Done done_;
    Failed failed_;
};

}  // namespace web
