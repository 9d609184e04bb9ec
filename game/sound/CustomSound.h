// One sound of the game's library together with its playback state.
#pragma once

#include <optional>
#include <string>

#include "engine/platform.h"

namespace game {

// The volume (and pan, always centre) last applied to a sound's channel.
struct SoundTransform {
    double volume = 0.0;
    double pan = 0.0;
};

class CustomSound {
public:
    // Binds the library sound `name` on the device; a sound the device lacks never gets a channel.
    CustomSound(eng::AudioDevice& device, std::string name);

    void setCustomVolume(double gain = 1.0);
    void setLoop(bool loop);

    void playSound(double masterVolume);
    void stopSound();
    void setVolume(double percentage);

    bool hasAsset() const { return handle_ >= 0; }
    // True while the device still plays the channel of the latest start.
    bool isPlaying() const;

    std::string name;                          // library name
    std::optional<eng::ChannelId> _channel;    // kept after a one-shot has played out
    SoundTransform _transform;
    bool isLooping = false;
    double customVolumeMax = 1.0;              // the sound's own gain

private:
    eng::AudioDevice* device_;
    eng::SoundHandle handle_ = -1;
};

}  // namespace game
