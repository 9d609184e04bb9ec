#include "game/sound/CustomSound.h"

#include <utility>

namespace game {

namespace {
// A loop is started once with this many repeats rather than restarted by the game.
constexpr int kLoopRepeats = 9999;
}  // namespace

CustomSound::CustomSound(eng::AudioDevice& device, std::string soundName)
    : name(std::move(soundName)), device_(&device) {
    handle_ = device_->load(name);
}

void CustomSound::setCustomVolume(double gain) { customVolumeMax = gain; }

void CustomSound::setLoop(bool loop) { isLooping = loop; }

void CustomSound::playSound(double masterVolume) {
    const double volume = masterVolume * customVolumeMax;
    if (_channel) {
        // A running loop carries on untouched; a one-shot starts over from the beginning. A loop
        // whose channel the device has dropped is not running any more: it starts again.
        if (isLooping && device_->isPlaying(*_channel)) return;
        device_->stop(*_channel);
        _channel.reset();
    }
    if (!hasAsset()) return;
    _channel = device_->start(handle_, isLooping ? kLoopRepeats : 1, volume);
    if (_channel) _transform.volume = volume;
}

void CustomSound::stopSound() {
    if (!_channel) return;
    device_->stop(*_channel);
    _channel.reset();
}

void CustomSound::setVolume(double percentage) {
    if (!_channel) return;
    _transform.volume = percentage * customVolumeMax / 100.0;
    // A one-shot that has played out keeps its channel; nothing is left to change on the device.
    if (device_->isPlaying(*_channel)) device_->setVolume(*_channel, _transform.volume);
}

bool CustomSound::isPlaying() const { return _channel && device_->isPlaying(*_channel); }

}  // namespace game
