#include "slice_decoder.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/sound_file.h"

namespace web {
namespace {

constexpr double kMaxSeconds = 15 * 60;
constexpr int kStretchFrames = 4096;

}  // namespace

SliceDecoder::~SliceDecoder() = default;

bool SliceDecoder::add(int handle, const uint8_t* data, size_t size, bool first, std::string& error) {
    std::optional<double> seconds = eng::probeSoundSeconds(data, size, error);
    if (!seconds) return false;
    if (*seconds > kMaxSeconds) {
        error = "sound longer than 15 minutes";
        return false;
    }
    auto job = std::make_unique<Job>();
    job->handle = handle;
    job->bytes.assign(data, data + size);
    job->vorbis = eng::WebVorbis::open(job->bytes.data(), job->bytes.size(), error);
    if (!job->vorbis) return false;
    job->channels = job->vorbis->channels();
    job->rate = job->vorbis->rate();
    job->frames = static_cast<int>(job->vorbis->declaredFrames());
    if (job->frames <= 0) {
        error = "sound has no samples";
        return false;
    }
    if (first) jobs_.push_front(std::move(job));
    else jobs_.push_back(std::move(job));
    return true;
}

void SliceDecoder::work(double budgetMs) {
    const double until = emscripten_get_now() + budgetMs;
    while (!jobs_.empty() && emscripten_get_now() < until) stepFront(until);
}

void SliceDecoder::hurry(int handle, bool now) {
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
        if ((*it)->handle != handle) continue;
        if (it != jobs_.begin()) {
            std::unique_ptr<Job> job = std::move(*it);
            jobs_.erase(it);
            jobs_.push_front(std::move(job));
        }
        if (now) stepFront(-1);
        return;
    }
}

bool SliceDecoder::stepFront(double untilMs) {
    Job& job = *jobs_.front();
    if (!job.begun) {
        job.begun = true;
        sink_.begin(job.handle, job.channels, job.frames, job.rate);
    }
    for (int c = 0; c < job.channels; ++c) scratch_[c].resize(kStretchFrames);
    float* out[2] = {scratch_[0].data(), job.channels > 1 ? scratch_[1].data() : nullptr};
    int got = 0;
    for (;;) {
        got = job.vorbis->readFloat(out, kStretchFrames);
        if (got <= 0) break;
        // The page's buffer is as long as the file said; anything past that is dropped.
        const int fits = std::min(got, job.frames - job.decoded);
        if (fits > 0) sink_.stretch(job.handle, out, job.channels, job.decoded, fits);
        job.decoded += got;
        if (job.decoded > kMaxSeconds * job.rate) break;
        if (untilMs >= 0 && emscripten_get_now() >= untilMs) return true;
    }
    // The end of the file (or a fault in it): hand it over or report it.
    std::unique_ptr<Job> finished = std::move(jobs_.front());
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
