/*
 * Plays named sound files through SDL_mixer and gives callers channel ids of its own. load turns a
 * name into an index into sounds_ and may queue it for decoding; a single worker thread converts
 * queued sounds to the device's format; start claims a mixer channel and either plays at once or
 * leaves the start waiting until advance finds the samples ready. One mutex guards the sounds, the
 * queues and the table of starts, and the worker lets go of it while it reads and converts a file.
 */
#include "mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/sound_file.h"

namespace desktop {

// Each failure undoes the steps that had succeeded, in reverse order, so a null result leaves
// neither the mixer nor the audio subsystem open.
std::unique_ptr<MixerAudio> MixerAudio::open(std::string assetDir, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio device (SDL: ") + SDL_GetError() + ")";
        return nullptr;
    }
    // Mixed at the rate of the music itself (the effects are 22,050 Hz): a higher rate adds nothing
    // to what is heard but a third more memory for every decoded sound; the system resamples.
    if (Mix_OpenAudio(kMixRate, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("no audio device (SDL_mixer: ") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may run at another rate or channel count than the one asked for; decode converts
    // to what is reported here.
    if (Mix_QuerySpec(&freq, &format, &channels) == 0) {
        error = std::string("audio device gave no format (SDL_mixer: ") + Mix_GetError() + ")";
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Must be the same count that sizes generation_ and reserved_, since both are indexed by mixer
    // channel number.
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudio>(new MixerAudio(std::move(assetDir), freq, format, channels));
}

MixerAudio::MixerAudio(std::string assetDir, int freq, uint16_t format, int channels)
    : assetDir_(std::move(assetDir)), freq_(freq), format_(format), outChannels_(channels),
      generation_(kChannels, 0), reserved_(kChannels, false) {
    // Started in the body, once the mutex, queues and sound list that the worker uses have been
    // constructed.
    thread_ = std::thread([this] { worker(); });
}

// The order matters: the worker is joined first, so nothing touches sounds_ any more, then
// playback halts, then the chunks go while the samples they point to still exist. A decode under
// way runs to its end before the join returns, because stopping_ is looked at only between sounds.
MixerAudio::~MixerAudio() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
        ahead_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    Mix_HaltChannel(-1);
    for (auto& s : sounds_)
        if (s->chunk) Mix_FreeChunk(s->chunk);   // made by Mix_QuickLoad_RAW: the samples stay ours
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string MixerAudio::describe() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::to_string(freq_) + " Hz, " + std::to_string(outChannels_) + " channels, " +
           (driver ? driver : "unknown driver");
}

size_t MixerAudio::decodedBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t bytes = 0;
    for (const auto& s : sounds_) bytes += s->pcm.size();
    return bytes;
}

// A start still waiting for advance counts as use, otherwise a track could be dropped between its
// decoding and its first sample. The chunk is freed before pcm because it points into that buffer,
// and the swap with an empty vector gives the memory back, which clear() would not do.
void MixerAudio::releaseIdleMusic() {
    for (size_t h = 0; h < sounds_.size(); ++h) {
        Sound& sound = *sounds_[h];
        if (sound.kept || sound.state != State::Ready) continue;
        bool used = false;
        for (const auto& [id, p] : playing_)
            if (p.sound == static_cast<eng::SoundHandle>(h) && live(id) && (p.waitingFor >= 0 || Mix_Playing(p.channel)))
                used = true;
        if (used) continue;
        if (sound.chunk) Mix_FreeChunk(sound.chunk);   // halts any channel still on it first
        sound.chunk = nullptr;
        std::vector<uint8_t>().swap(sound.pcm);
        sound.state = State::Pending;   // decoded again when next started
    }
}

std::vector<std::string> MixerAudio::takeErrors() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(errors_, {});
}

// The handle is the sound's index in sounds_, and loading a name again returns the same one. A
// missing file is remembered as -1, so its error is reported once; a malformed name gets -1 with
// no error line.
eng::SoundHandle MixerAudio::load(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    // Library names only: nothing that could climb out of the sound folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return -1;
    std::string path = eng::soundPath(assetDir_, name);
    struct stat st {};
    const bool found = stat(path.c_str(), &st) == 0;
    if (!found || !S_ISREG(st.st_mode)) {
        // Named once; the game goes on without it.
        const std::string why = !found ? std::strerror(errno)
                                : S_ISDIR(st.st_mode) ? "it is a folder, not a file"
                                : S_ISFIFO(st.st_mode) ? "it is a pipe, not a file"
                                                       : "it is not a regular file";
        errors_.push_back("sound " + name + " is left out: " + path + ": " + why);
        byName_[name] = -1;
        return -1;
    }
    auto sound = std::make_unique<Sound>();
    sound->name = name;
    sound->path = path;
    auto handle = static_cast<eng::SoundHandle>(sounds_.size());
    sounds_.push_back(std::move(sound));
    byName_[name] = handle;
    // The size on disk decides, not the decoded length: a file of 98,304 bytes is decoded ahead
    // and kept, one byte more makes it music that waits for its first start.
    if (st.st_size <= kEagerBytes) {
        sounds_.back()->kept = true;
        ahead_.push_back(handle);
        changed_.notify_all();
    }
    return handle;
}

void MixerAudio::worker() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty() || (!aheadHeld_ && !ahead_.empty()); });
        if (stopping_) return;
        // Started sounds go before those decoded ahead. When queue_ is empty the wait condition
        // has already ensured that ahead_ has an entry and is not held.
        auto& from = !queue_.empty() ? queue_ : ahead_;
        Sound& sound = *sounds_[from.front()];
        from.pop_front();
        if (sound.state != State::Pending) continue;
        sound.state = State::Decoding;
        // The reference stays valid while unlocked: load may grow sounds_ meanwhile, but that
        // moves only the unique_ptrs, not the Sound objects.
        lock.unlock();
        decode(sound);
        lock.lock();
        changed_.notify_all();
    }
}

// Works on local buffers and takes the lock only to publish the result, so callers holding the
// mutex never wait for a conversion. Until then it reads just the name, which is not changed after
// load.
void MixerAudio::decode(Sound& sound) {
    std::string error;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> pcm;
    bool ok = eng::readSoundFile(assetDir_, sound.name, bytes, error);
    std::optional<eng::SoundData> data;
    if (ok) {
        data = eng::decodeSound(bytes.data(), bytes.size(), error);
        ok = data.has_value();
    }
    if (ok && (data->channels < 1 || data->channels > 8 || data->sampleRate <= 0 || data->samples.empty())) {
        error = "no samples";
        ok = false;
    }
    if (ok) {
        // Converted through a stream a slice at a time, so a track is never held three times over
        // (the samples, an in-place buffer several times their size, and its trimmed copy).
        SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(data->channels), data->sampleRate,
                                                     format_, static_cast<Uint8>(outChannels_), freq_);
        if (!stream) {
            error = std::string("cannot convert to the device's format (SDL: ") + SDL_GetError() + ")";
            ok = false;
        } else {
            const int frameBytes = SDL_AUDIO_BITSIZE(format_) / 8 * outChannels_;
            const double outFrames = static_cast<double>(data->frames()) * freq_ / data->sampleRate;
            // Reserves the expected output plus some slack: 44,100 frames at 22,050 Hz become
            // 64,000 at 32,000 Hz, so 68,096 frames of 4 bytes for 16-bit stereo.
            pcm.reserve(static_cast<size_t>(outFrames + 4096) * static_cast<size_t>(frameBytes));
            // Counted in samples but a multiple of the channel count, so no slice splits a frame:
            // stereo gives 32,768 samples, or 16,384 frames.
            const size_t slice = 16384 * static_cast<size_t>(data->channels);
            std::vector<uint8_t> out(65536);
            auto drain = [&] {
                for (int got; (got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()))) > 0;)
                    pcm.insert(pcm.end(), out.begin(), out.begin() + got);
            };
            for (size_t at = 0; ok && at < data->samples.size(); at += slice) {
                const size_t n = std::min(slice, data->samples.size() - at);
                if (SDL_AudioStreamPut(stream, data->samples.data() + at, static_cast<int>(n * sizeof(int16_t))) != 0) {
                    error = std::string("cannot convert to the device's format (SDL: ") + SDL_GetError() + ")";
                    ok = false;
                }
                drain();
            }
            // The stream can hold back the last samples while it waits for more input; without the
            // flush the end of the sound would be cut off.
            if (ok && SDL_AudioStreamFlush(stream) == 0) drain();
            SDL_FreeAudioStream(stream);
            data.reset();
            // Whole frames only, and none at all is no sound.
            pcm.resize(pcm.size() / static_cast<size_t>(frameBytes) * static_cast<size_t>(frameBytes));
            if (ok && pcm.empty()) {
                error = "no samples";
                ok = false;
            }
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (ok) {
        sound.pcm = std::move(pcm);
        sound.state = State::Ready;
    } else {
        sound.state = State::Failed;
        if (error.find(sound.path) == std::string::npos) error = sound.path + ": " + error;
        errors_.push_back("sound " + sound.name + " is left out: " + error);
    }
}

// Does not interrupt a sound already being decoded. The notify matters when the hold ends, since
// the worker may be asleep with ahead_ full.
void MixerAudio::holdAhead(bool hold) {
    std::lock_guard<std::mutex> lock(mutex_);
    aheadHeld_ = hold;
    changed_.notify_all();
}

// The latest start goes first, and a handle is queued only once: with 4, 7 waiting, another start
// of 7 gives 7, 4. Caller holds the lock.
void MixerAudio::queueFirst(eng::SoundHandle handle) {
    auto it = std::find(queue_.begin(), queue_.end(), handle);
    if (it != queue_.end()) queue_.erase(it);
    ahead_.erase(std::remove(ahead_.begin(), ahead_.end(), handle), ahead_.end());
    queue_.push_front(handle);
    changed_.notify_all();
}

// The chunk borrows the samples rather than copying them, so pcm must not be resized or replaced
// while it exists. All channels playing the sound share it. A failure marks the sound Failed, and
// start then refuses it for good.
bool MixerAudio::makeChunk(Sound& sound) {
    if (sound.chunk) return true;
    sound.chunk = Mix_QuickLoad_RAW(sound.pcm.data(), static_cast<Uint32>(sound.pcm.size()));
    if (sound.chunk) return true;
    sound.state = State::Failed;
    errors_.push_back("sound " + sound.name + ": " + Mix_GetError());
    return false;
}

// A reserved channel looks idle to the mixer because its sound has not begun, so both checks are
// needed.
int MixerAudio::freeChannel() const {
    for (int i = 0; i < kChannels; ++i)
        if (!reserved_[i] && !Mix_Playing(i)) return i;
    return -1;
}

int MixerAudio::mixVolume(double volume) const {
    double v = muted_ ? 0.0 : volume * global_;
    if (!(v > 0)) return 0;   // also NaN
    // With a volume of 0.5 and a global volume of 0.5 the product is 0.25, which gives 32 of
    // SDL_mixer's 128 steps.
    return static_cast<int>(std::lround(std::min(v, 1.0) * MIX_MAX_VOLUME));
}

// Compares generations only, so a sound that has run to its end still passes until its entry is
// pruned or its channel reused; callers that need to know whether it sounds must also ask
// Mix_Playing.
const MixerAudio::Playing* MixerAudio::live(eng::ChannelId channel) const {
    auto it = playing_.find(channel);
    if (it == playing_.end()) return nullptr;
    const Playing& p = it->second;
    if (generation_[p.channel] != p.generation) return nullptr;
    return &p;
}

std::optional<eng::ChannelId> MixerAudio::start(eng::SoundHandle handle, int repeats, double volume) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (handle < 0 || handle >= static_cast<int>(sounds_.size())) return std::nullopt;
    Sound& sound = *sounds_[handle];
    if (sound.state == State::Failed) return std::nullopt;
    // Forget handles whose channel has ended or moved on.
    for (auto it = playing_.begin(); it != playing_.end();) {
        const Playing& p = it->second;
        // A waiting start is exempt from the Mix_Playing test, which would report it as ended
        // before it began.
        bool ended = generation_[p.channel] != p.generation || (p.waitingFor < 0 && !Mix_Playing(p.channel));
        if (ended) it = playing_.erase(it);
        else ++it;
    }
    // We pick the channel ourselves so its volume is set before the first sample plays.
    int channel = freeChannel();
    // With all 32 channels taken the start is refused; no running sound is cut off for it.
    if (channel < 0) return std::nullopt;
    Mix_Volume(channel, mixVolume(volume));
    // SDL_mixer counts the extra plays, so 3 repeats become 2 loops. Zero or a negative count
    // plays once and never becomes -1, which would loop forever.
    int loops = std::max(repeats, 1) - 1;
    Playing entry{channel, 0, volume, -1, loops, handle};
    if (sound.state == State::Ready) {
        if (!makeChunk(sound) || Mix_PlayChannel(channel, sound.chunk, loops) < 0) return std::nullopt;
    } else {
        // A sound already Decoding is in the worker's hands and needs no queueing; this start
        // simply waits for it too.
        if (sound.state == State::Pending) queueFirst(handle);
        entry.waitingFor = handle;
        reserved_[channel] = true;
    }
    // Outdates any older handle on this channel: if it was last stamped 5, the new entry holds 6,
    // and an id still carrying 5 is no longer live.
    entry.generation = ++generation_[channel];
    eng::ChannelId id = next_++;
    playing_[id] = entry;
    return id;
}

// Volume is not set here: start and setVolume have already applied it to the reserved channel,
// where it stays until the sound plays.
void MixerAudio::advance(int) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [id, p] : playing_) {
        if (p.waitingFor < 0 || generation_[p.channel] != p.generation) continue;
        Sound& sound = *sounds_[p.waitingFor];
        if (sound.state == State::Pending || sound.state == State::Decoding) continue;
        // The reservation ends before playback is tried: on success the mixer itself reports the
        // channel busy, on failure it is free for the next start.
        reserved_[p.channel] = false;
        p.waitingFor = -1;
        if (sound.state != State::Ready || !makeChunk(sound) || Mix_PlayChannel(p.channel, sound.chunk, p.loops) < 0)
            ++generation_[p.channel];   // it never sounded; the handle ends here
    }
    releaseIdleMusic();
}

// Stopping a start that still waits does not cancel its decoding. A long sound finished that way
// has no live user and is released by a later advance. An unknown or ended id halts nothing.
void MixerAudio::stop(eng::ChannelId channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const Playing* p = live(channel)) {
        int ch = p->channel;
        ++generation_[ch];   // the handle ends now, even before the mixer lets go of the channel
        if (p->waitingFor >= 0) reserved_[ch] = false;
        else Mix_HaltChannel(ch);
    }
    playing_.erase(channel);
    releaseIdleMusic();
}

void MixerAudio::setVolume(eng::ChannelId channel, double volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = playing_.find(channel);
    if (it == playing_.end() || !live(channel)) return;
    // Kept without the global volume or mute applied, so setGlobalVolume can recompute the mixer
    // level from it later.
    it->second.volume = volume;
    Mix_Volume(it->second.channel, mixVolume(volume));
}

bool MixerAudio::isPlaying(eng::ChannelId channel) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Playing* p = live(channel);
    return p && (p->waitingFor >= 0 || Mix_Playing(p->channel));
}

void MixerAudio::setGlobalVolume(double volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    // NaN is replaced first because clamp would let it through: its comparisons with both bounds
    // are false.
    global_ = std::clamp(std::isnan(volume) ? 0.0 : volume, 0.0, 1.0);
    for (auto& [id, p] : playing_)
        if (live(id)) Mix_Volume(p.channel, mixVolume(p.volume));
}

void MixerAudio::setMuted(bool muted) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        muted_ = muted;
    }
    // Called after the lock is released, since setGlobalVolume takes the same non-recursive mutex.
    // Passing the current global volume leaves it unchanged and reapplies every live channel's
    // level with the new mute state.
    setGlobalVolume(global_);
}

}  // namespace desktop
