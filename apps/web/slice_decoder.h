// Ogg Vorbis decoded a slice at a time, in the time left over by the animation frames, so that no
// sound holds a frame up. A short sound is decoded whole and handed to the page a stretch at a
// time. A long one (music) is streamed: its file is kept here while it plays, and each channel
// playing it has a stream that decodes only as far ahead as the page asks, going back to the
// file's start for every repeat. Files are opened through the engine's checks (headers, channels,
// rate, truncation, a memory arena).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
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
        // Streams, by the page's channel: how many frames the page wants now (0: it has enough
        // ahead); a stretch `offset` frames into pass `pass` (from 0) of the file; the last pass
        // ended; a fault in the file.
        std::function<int(int channel)> wanted;
        std::function<void(int channel, const float* const* planes, int channels, int rate, int count, int pass, int offset)>
            streamed;
        std::function<void(int channel)> streamEnded;
        std::function<void(int channel, const std::string& error)> streamFailed;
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
    // A one-shot waits for this sound: it goes first and is decoded in the time after the next
    // frames (with the larger budget that oneShotWaits() asks for), never inside the call that
    // started it, which may be a tap that also changes the screen.
    void urge(int handle);
    bool oneShotWaits() const;
    bool idle() const { return jobs_.empty(); }

    // Keeps a long sound's file for its streams (checked first); `forget` lets it go (the streams
    // still open keep it until they close).
    bool hold(int handle, const uint8_t* data, size_t size, std::string& error);
    void forget(int handle);
    // A channel starts streaming a held file, `repeats` passes of it; its first `firstMs` of sound
    // are decoded first, in the work after the next frame.
    bool open(int channel, int handle, int repeats, double firstMs, std::string& error);
    // The channel stopped (or ended): its decoder and samples go.
    void close(int channel);
    size_t streams() const { return streams_.size(); }
    size_t filesHeld() const { return files_.size(); }

private:
    struct Job {
        int handle = -1;
        std::vector<uint8_t> bytes;
        std::unique_ptr<eng::WebVorbis> vorbis;
        int channels = 0, rate = 0;
        int frames = 0;        // as the file says
        int decoded = 0;
        bool begun = false;
        bool urged = false;    // a one-shot waits for it
    };
    struct Stream {
        int channel = 0;
        std::shared_ptr<const std::vector<uint8_t>> file;
        std::unique_ptr<eng::WebVorbis> vorbis;
        int channels = 0, rate = 0;
        int frames = 0;        // of one pass, as the file says
        int passesLeft = 0;    // this one included
        int pass = 0, inPass = 0;
        // The stretch being decoded: `target` frames wanted, `count` there.
        std::vector<float> planes[2];
        int target = 0, count = 0, offset = 0;
    };
    // Decodes the front job until `untilMs` (to its end when negative); false when it ended.
    bool stepFront(double untilMs);
    // Decodes what the channel's page wants until `untilMs`.
    void feed(int channel, double untilMs);
    Stream* stream(int channel);
    // Hands over the stretch decoded so far; false when the page closed the stream meanwhile.
    bool handOver(Stream& s);
    // The stream leaves (ended or failed) before the page hears of it.
    std::unique_ptr<Stream> take(int channel);

    std::deque<std::unique_ptr<Job>> jobs_;
    struct Held {
        std::shared_ptr<const std::vector<uint8_t>> file;
        std::unique_ptr<eng::WebVorbis> spare;   // opened by the check, for the first stream
    };
    std::map<int, Held> files_;
    std::map<int, std::unique_ptr<Stream>> streams_;
    // The stream whose stretch the page is taking now; closed meanwhile, it goes only afterwards.
    int busy_ = 0;
    std::unique_ptr<Stream> closing_;
    Sink sink_;
    std::vector<float> scratch_[2];
};

}  // namespace web
