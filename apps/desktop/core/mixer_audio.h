// Sound through SDL_mixer: a mixer channel per start, our own channel handles on top.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform.h"

struct Mix_Chunk;

namespace desktop {

class MixerAudio : public eng::AudioDevice {
public:
    static constexpr int kChannels = 32;
    static constexpr int kMixRate = 32000;

    // Opens the audio device and the mixer. Null with the reason when there is no device.
    static std::unique_ptr<MixerAudio> open(std::string assetDir, std::string& error);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Sounds are <assetDir>/sound/<name>.ogg, decoded on a worker thread so that nothing waits
    // for them: short effects as soon as they are loaded and kept, long music when started and let
    // go again once no channel plays it (a track is several megabytes decoded). A start
    // of a sound not decoded yet takes its channel at once (the channel counts as playing) and
    // moves the sound to the head of the queue; it sounds from `advance` on once decoded.
    eng::SoundHandle load(const std::string& name) override;
    std::optional<eng::ChannelId> start(eng::SoundHandle sound, int repeats, double volume) override;
    void stop(eng::ChannelId channel) override;
    void setVolume(eng::ChannelId channel, double volume) override;
    bool isPlaying(eng::ChannelId channel) const override;
    void setGlobalVolume(double volume) override;
    double globalVolume() const override { return global_; }
    // Starts the sounds whose decoding has finished; the runtime calls it every tick.
    void advance(int ms) override;

    // Files up to this size are decoded ahead of their first start.
    static constexpr long kEagerBytes = 96 * 1024;

    // While held, sounds are decoded only once started: the decoding ahead waits, so that it
    // does not slow the first frame.
    void holdAhead(bool hold);

    // Silences everything without touching the game's own volumes.
    void setMuted(bool muted);
    // "32000 Hz, 2 channels, pulseaudio"
    std::string describe() const;
    // Sounds that could not be decoded, one line each, since the last call.
    std::vector<std::string> takeErrors();
    // Bytes of decoded samples held now.
    size_t decodedBytes() const;

private:
    MixerAudio(std::string assetDir, int freq, uint16_t format, int channels);

    enum class State { Pending, Decoding, Ready, Failed };
    struct Sound {
        std::string name, path;
        State state = State::Pending;
        bool kept = false;          // a short effect: stays decoded once it is
        std::vector<uint8_t> pcm;   // in the mixer's own format
        Mix_Chunk* chunk = nullptr;
    };
    struct Playing {
        int channel;
        uint64_t generation;
        double volume;
        eng::SoundHandle waitingFor = -1;   // not sounding yet: its sound is being decoded
        int loops = 0;
        eng::SoundHandle sound = -1;
    };

    void worker();
    // Decodes one sound outside the lock; the caller marked it Decoding.
    void decode(Sound& sound);
    void queueFirst(eng::SoundHandle handle);
    bool makeChunk(Sound& sound);
    // Lets go of the long sounds no live channel plays. Caller holds the lock.
    void releaseIdleMusic();
    int freeChannel() const;
    int mixVolume(double volume) const;
    const Playing* live(eng::ChannelId channel) const;

    std::string assetDir_;
    int freq_;
    uint16_t format_;
    int outChannels_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Sound>> sounds_;
    std::map<std::string, eng::SoundHandle> byName_;
    std::deque<eng::SoundHandle> queue_;   // started and waiting for their samples
    std::deque<eng::SoundHandle> ahead_;   // decoded ahead of their first start
    bool aheadHeld_ = false;
    std::vector<std::string> errors_;
    bool stopping_ = false;
    std::thread thread_;

    // Mixer channels are reused, so each start stamps its channel with a new generation; a
    // handle whose generation no longer matches has ended.
    std::map<eng::ChannelId, Playing> playing_;
    std::vector<uint64_t> generation_;
    std::vector<bool> reserved_;   // held by a start that waits for its sound
    eng::ChannelId next_ = 1;
    double global_ = 1;
    bool muted_ = false;
};

}  // namespace desktop
