// Ogg Vorbis decoded a slice at a time, so that a long music track never holds up an animation
// frame: the page fetches a file, the decoder works through it in the time left over by the frames
// and hands each decoded stretch straight to the page. Files are opened through the engine's
// checks (headers, channels, rate, truncation, a memory arena).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/web_vorbis.h"

namespace web {

class SliceDecoder {
public:
    // A sound starts: `frames` long (per channel). Then stretches of float samples, one plane per
    // channel, at increasing offsets; then the end with the frames actually decoded.
    struct Sink {
        std::function<void(int handle, int channels, int frames, int rate)> begin;
        std::function<void(int handle, const float* const* planes, int channels, int offset, int count)> stretch;
        std::function<void(int handle, int frames)> end;
        std::function<void(int handle, const std::string& error)> failed;
    };

    explicit SliceDecoder(Sink sink) : sink_(std::move(sink)) {}
    ~SliceDecoder();

    // Takes a file to decode; `first` puts it ahead of the others. False (with the reason) when the
    // file is no playable Ogg Vorbis.
    bool add(int handle, const uint8_t* data, size_t size, bool first, std::string& error);
    // Decodes for about `budgetMs`.
    void work(double budgetMs);
    // A start waits for this sound: it goes first, and with `now` it is finished at once.
    void hurry(int handle, bool now);
    bool idle() const { return jobs_.empty(); }

private:
    struct Job {
        int handle = -1;
        std::vector<uint8_t> bytes;
        std::unique_ptr<eng::WebVorbis> vorbis;
        int channels = 0, rate = 0;
        int frames = 0;        // as the file says
        int decoded = 0;
        bool begun = false;
    };
    // Decodes the front job until `untilMs` (to its end when negative); false when it ended.
    bool stepFront(double untilMs);

    std::deque<std::unique_ptr<Job>> jobs_;
    Sink sink_;
    std::vector<float> scratch_[2];
};

}  // namespace web
