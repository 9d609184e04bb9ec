/*
 * Decodes Ogg Vorbis sounds in small steps under a time limit and passes the samples out through
 * the callbacks in sink_. Short sounds queue in jobs_, where only the front one is decoded; long
 * ones are kept in files_ by hold and played through the per-channel entries of streams_. The work
 * method drives both and gives the streams the first share of the time. A callback may come back
 * in and close the stream being fed, so feed looks its stream up again on each round.
 */
#include "slice_decoder.h"

#include <emscripten.h>

#include <algorithm>

namespace web {
namespace {

constexpr double kMaxSeconds = 15 * 60;
constexpr int kStretchFrames = 4096;
// A streamed stretch is at most this long, whatever the page asks.
constexpr double kMaxStreamStretchSeconds = 2;

// The length the file declares (its last page's granule position): there, and not too long.
bool lengthOk(eng::WebVorbis& vorbis, std::string& error) {
    const unsigned frames = vorbis.declaredFrames();
    if (frames == 0) {
        error = "cannot read the length of the sound (no final granule position)";
        return false;
    }
    // At 44100 Hz the limit is 44100 * 900 = 39690000 frames; a sound of exactly that length still
    // passes.
    if (static_cast<double>(frames) / vorbis.rate() > kMaxSeconds) {
        error = "sound longer than 15 minutes";
        return false;
    }
    return true;
}

}  // namespace

SliceDecoder::~SliceDecoder() = default;

bool SliceDecoder::add(int handle, const uint8_t* data, size_t size, bool first, std::string& error) {
    auto job = std::make_unique<Job>();
    job->handle = handle;
    // The job needs its own copy because decoding goes on over later frames, when the caller's
    // buffer may be gone. It is filled before the decoder is opened on it.
    job->bytes.assign(data, data + size);
    // Opened once (the setup header's tables are the costly part), its length checked from there.
    job->vorbis = eng::WebVorbis::open(job->bytes.data(), job->bytes.size(), error);
    if (!job->vorbis) return false;
    if (!lengthOk(*job->vorbis, error)) return false;
    job->channels = job->vorbis->channels();
    job->rate = job->vorbis->rate();
    job->frames = static_cast<int>(job->vorbis->declaredFrames());
    if (first) {
        // Behind the ones a one-shot waits for.
        auto at = jobs_.begin();
        while (at != jobs_.end() && (*at)->urged) ++at;
        // With A urged and B not, a new C gives A, C, B. Another `first` sound after that lands
        // before C, since only urged jobs are stepped over.
        jobs_.insert(at, std::move(job));
    } else {
        jobs_.push_back(std::move(job));
    }
    return true;
}

void SliceDecoder::work(double budgetMs) {
    const double until = emscripten_get_now() + budgetMs;
    // Streams first: music that runs dry is heard at once, a short sound can wait a frame.
    std::vector<int> channels;
    // The numbers are copied because feed can remove streams from the map, which would break a
    // loop running over the map itself.
    for (const auto& [channel, s] : streams_) channels.push_back(channel);
    for (int channel : channels) {
        if (emscripten_get_now() >= until) break;
        feed(channel, until);
    }
    while (!jobs_.empty() && emscripten_get_now() < until) stepFront(until);
}

bool SliceDecoder::hold(int handle, const uint8_t* data, size_t size, std::string& error) {
    Held held;
    held.file = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    held.spare = eng::WebVorbis::open(held.file->data(), held.file->size(), error);
    if (!held.spare) return false;
    if (!lengthOk(*held.spare, error)) return false;
    // Holding a handle again replaces its entry; streams already open share the old file and play
    // on from it.
    files_[handle] = std::move(held);
    return true;
}

void SliceDecoder::forget(int handle) { files_.erase(handle); }

bool SliceDecoder::open(int channel, int handle, int repeats, double firstMs, std::string& error) {
    close(channel);
    auto held = files_.find(handle);
    if (held == files_.end()) {
        error = "sound file is not here";
        return false;
    }
    auto s = std::make_unique<Stream>();
    s->channel = channel;
    s->file = held->second.file;
    // Only the first stream gets the decoder that hold opened. The spare is null from then on, so
    // later streams open their own on the shared bytes.
    s->vorbis = std::move(held->second.spare);
    if (!s->vorbis) s->vorbis = eng::WebVorbis::open(s->file->data(), s->file->size(), error);
    if (!s->vorbis) return false;
    s->channels = s->vorbis->channels();
    s->rate = s->vorbis->rate();
    s->frames = static_cast<int>(std::min<unsigned>(s->vorbis->declaredFrames(), kMaxSeconds * s->rate));
    if (s->frames <= 0) {
        error = "sound has no samples";
        return false;
    }
    s->passesLeft = std::max(repeats, 1);
    // At 44100 Hz, 500 ms gives 22050 frames, and the upper bound is 88200. The lower bound is 1
    // because a target of 0 tells feed to ask the page instead.
    s->target = std::clamp(static_cast<int>(firstMs * s->rate / 1000), 1,
                           static_cast<int>(kMaxStreamStretchSeconds * s->rate));
    for (int c = 0; c < s->channels; ++c) s->planes[c].resize(s->target);
    // Its first stretch is decoded after the next frame (streams go first there), not in this
    // call, which may be a tap that changes the screen.
    streams_[channel] = std::move(s);
    return true;
}

void SliceDecoder::close(int channel) {
    auto it = streams_.find(channel);
    if (it == streams_.end()) return;
    // During handOver the page is still reading this stream's planes, so the stream is parked in
    // closing_ rather than destroyed under them.
    if (channel == busy_) closing_ = std::move(it->second);
    streams_.erase(it);
}

SliceDecoder::Stream* SliceDecoder::stream(int channel) {
    auto it = streams_.find(channel);
    return it == streams_.end() ? nullptr : it->second.get();
}

std::unique_ptr<SliceDecoder::Stream> SliceDecoder::take(int channel) {
    // The channel must have a stream: the result of the search is used unchecked.
    auto it = streams_.find(channel);
    std::unique_ptr<Stream> s = std::move(it->second);
    streams_.erase(it);
    return s;
}

bool SliceDecoder::handOver(Stream& s) {
    const float* planes[2] = {s.planes[0].data(), s.channels > 1 ? s.planes[1].data() : nullptr};
    const int channel = s.channel, count = s.count;
    // The stretch is reset before the callback, which may close the stream; channel and count were
    // copied out for the same reason.
    s.count = 0;
    s.target = 0;
    busy_ = channel;
    sink_.streamed(channel, planes, s.channels, s.rate, count, s.pass, s.offset);
    busy_ = 0;
    closing_.reset();
    return stream(channel) != nullptr;
}

void SliceDecoder::feed(int channel, double untilMs) {
    for (;;) {
        Stream* s = stream(channel);
        if (!s) return;
        if (s->target == 0) {
            const int want = sink_.wanted(channel);
            if (want <= 0) return;
            // A want of 0 or less has already returned, so the target is at least 1 here. The
            // planes only grow, and later stretches reuse them.
            s->target = std::min(want, static_cast<int>(kMaxStreamStretchSeconds * s->rate));
            for (int c = 0; c < s->channels; ++c)
                if (static_cast<int>(s->planes[c].size()) < s->target) s->planes[c].resize(s->target);
        }
        // A stretch never spans two passes, so one offset describes it. With 100000 frames in a
        // pass and 44100 wanted each time, the stretches start at 0, 44100 and 88200, the last
        // holding 11800 frames.
        if (s->count == 0) s->offset = s->inPass;
        // Once the declared length is reached this is 0, nothing is read, and the round is treated
        // as the end of the pass even if the file holds more.
        const int room = std::min({kStretchFrames, s->target - s->count, s->frames - s->inPass});
        int got = 0;
        if (room > 0) {
            float* out[2] = {s->planes[0].data() + s->count, s->channels > 1 ? s->planes[1].data() + s->count : nullptr};
            got = s->vorbis->readFloat(out, room);
        }
        if (got > 0) {
            s->count += got;
            s->inPass += got;
            if (s->count == s->target) {
                if (!handOver(*s)) return;
            }
        } else {
            // The end of a pass (the file's end, or as far as it said it goes), or a fault in it.
            std::string fault = s->vorbis->failure();
            // A pass without a single frame counts as a fault; otherwise the repeats would run
            // through nothing.
            if (fault.empty() && s->inPass == 0) fault = "sound has no samples";
            if (fault.empty() && s->count > 0) {
                if (!handOver(*s)) return;
            }
            // The count drops before the rewind, so three passes rewind twice and the last one
            // leaves the decoder at its end.
            if (fault.empty() && --s->passesLeft > 0 && !s->vorbis->rewind()) {
                fault = s->vorbis->failure();
                if (fault.empty()) fault = "sound does not start again";
            }
            if (!fault.empty()) {
                // Destroys the stream, so s must not be used after this; fault is a separate copy.
                take(channel);
                sink_.streamFailed(channel, fault);
                return;
            }
            if (s->passesLeft <= 0) {
                take(channel);
                sink_.streamEnded(channel);
                return;
            }
            ++s->pass;
            s->inPass = 0;
        }
        if (emscripten_get_now() >= untilMs) return;
    }
}

void SliceDecoder::hurry(int handle, bool now) {
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
        if ((*it)->handle != handle) continue;
        if (it != jobs_.begin()) {
            std::unique_ptr<Job> job = std::move(*it);
            jobs_.erase(it);
            jobs_.push_front(std::move(job));
        }
        // A negative limit switches off the clock check, so the sink hears the end or the failure
        // before this returns.
        if (now) stepFront(-1);
        return;
    }
}

void SliceDecoder::urge(int handle) {
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
        if ((*it)->handle != handle) continue;
        (*it)->urged = true;
        if (it != jobs_.begin()) {
            // Moved out first, because erasing the slot would otherwise destroy the job with it.
            std::unique_ptr<Job> job = std::move(*it);
            jobs_.erase(it);
            jobs_.push_front(std::move(job));
        }
        return;
    }
}

bool SliceDecoder::oneShotWaits() const {
    return std::any_of(jobs_.begin(), jobs_.end(), [](const std::unique_ptr<Job>& j) { return j->urged; });
}

// The queue must not be empty. At least one read is made before the clock is looked at, so each
// call makes progress.
bool SliceDecoder::stepFront(double untilMs) {
    Job& job = *jobs_.front();
    if (!job.begun) {
        job.begun = true;
        sink_.begin(job.handle, job.channels, job.frames, job.rate);
    }
    // These buffers are shared by the jobs and overwritten by the next read, so the sink has to
    // take the samples during its call.
    for (int c = 0; c < job.channels; ++c) scratch_[c].resize(kStretchFrames);
    float* out[2] = {scratch_[0].data(), job.channels > 1 ? scratch_[1].data() : nullptr};
    int got = 0;
    for (;;) {
        got = job.vorbis->readFloat(out, kStretchFrames);
        if (got <= 0) break;
        // The page's buffer is as long as the file said; anything past that is dropped.
        const int fits = std::min(got, job.frames - job.decoded);
        // With 10000 frames declared and three reads of 4096, this passes on 4096, 4096 and 1808;
        // the end is then reported as 10000, not 12288.
        if (fits > 0) sink_.stretch(job.handle, out, job.channels, job.decoded, fits);
        job.decoded += got;
        // Leaves with got above 0, which is how the code after the loop tells a sound that is too
        // long from one that ended.
        if (job.decoded > kMaxSeconds * job.rate) break;
        if (untilMs >= 0 && emscripten_get_now() >= untilMs) return true;
    }
    // The end of the file (or a fault in it): hand it over or report it.
    std::unique_ptr<Job> finished = std::move(jobs_.front());
    // The job leaves the queue before the sink is told, so a callback that adds or reorders jobs
    // finds the queue in order.
    jobs_.pop_front();
    const std::string fault = finished->vorbis->failure();
    finished->vorbis.reset();
    if (got > 0) sink_.failed(finished->handle, "sound longer than 15 minutes");
    else if (!fault.empty()) sink_.failed(finished->handle, fault);
    else if (finished->decoded == 0) sink_.failed(finished->handle, "sound has no samples");
    else sink_.end(finished->handle, std::min(finished->decoded, finished->frames));
    return false;
}

}  // namespace web
