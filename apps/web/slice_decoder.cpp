#include "slice_decoder.h"

#include <emscripten.h>

#include <algorithm>

#define STB_VORBIS_HEADER_ONLY 1
#define STB_VORBIS_NO_STDIO 1
#include <stb_vorbis.h>

#include "engine/sound_file.h"

namespace web {
namespace {

constexpr double kMaxSeconds = 15 * 60;
constexpr int kStretchFrames = 4096;

}  // namespace

SliceDecoder::~SliceDecoder() {
    for (auto& job : jobs_) close(*job);
}

void SliceDecoder::close(Job& job) {
    if (job.vorbis) stb_vorbis_close(job.vorbis);
    job.vorbis = nullptr;
}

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
    int code = 0;
    job->vorbis = stb_vorbis_open_memory(job->bytes.data(), static_cast<int>(job->bytes.size()), &code, nullptr);
    if (!job->vorbis) {
        error = "cannot decode Ogg Vorbis (error " + std::to_string(code) + ")";
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(job->vorbis);
    job->channels = std::clamp(info.channels, 1, 2);   // the probe allows mono and stereo only
    job->rate = static_cast<int>(info.sample_rate);
    job->frames = static_cast<int>(stb_vorbis_stream_length_in_samples(job->vorbis));
    if (job->frames <= 0) {
        close(*job);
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
        got = stb_vorbis_get_samples_float(job.vorbis, job.channels, out, kStretchFrames);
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
    const int code = stb_vorbis_get_error(finished->vorbis);
    close(*finished);
    if (got > 0) sink_.failed(finished->handle, "sound longer than 15 minutes");
    else if (code != VORBIS__no_error && code != VORBIS_need_more_data)
        sink_.failed(finished->handle, "cannot decode Ogg Vorbis (error " + std::to_string(code) + ")");
    else if (finished->decoded == 0) sink_.failed(finished->handle, "sound has no samples");
    else sink_.end(finished->handle, std::min(finished->decoded, finished->frames));
    return false;
}

}  // namespace web
