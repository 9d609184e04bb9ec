/*
 * Keeps the books for sound and dialogs without playing or showing anything. A started sound
 * becomes an entry with an end time on a clock that advance moves, and it gives up its channel
 * once that time is reached. Starts and stops go into an event queue, load failures into a list,
 * and the take methods hand both over. A dialog stays open until choose supplies the index of a
 * button.
 */
#include "engine/recording.h"

#include <cmath>
#include <utility>

#include "engine/sound_file.h"

namespace eng {

RecordingAudio::RecordingAudio(std::string assetDir, int channels) : assetDir_(std::move(assetDir)), limit_(channels) {}

// Remembers failures as well as successes: a name that could not be read keeps handle -1, so later
// calls return at once and add no second error.
SoundHandle RecordingAudio::load(const std::string& name) {
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    // Without an asset directory no file is touched and a sound counts as one second long.
    long long lengthMs = 1000;
    if (!assetDir_.empty()) {
        std::vector<uint8_t> bytes;
        std::string error;
        std::string path = soundPath(assetDir_, name);
        std::optional<double> seconds;
        if (readSoundFile(assetDir_, name, bytes, error)) {
            seconds = probeSoundSeconds(bytes.data(), bytes.size(), error);
            if (!seconds) error = path + ": " + error;
        }
        if (!seconds) {
            // Named once; the game goes on without the sound.
            errors_.push_back("sound " + name + " is left out: " + error);
            byName_[name] = -1;
            return -1;
        }
        // At least 1 ms: a sound of 0.0004 s would round to 0 and be over as soon as it started.
        lengthMs = std::max(1LL, static_cast<long long>(std::llround(*seconds * 1000.0)));
    }
    SoundHandle h = static_cast<SoundHandle>(sounds_.size());
    sounds_.push_back({name, lengthMs});
    byName_[name] = h;
    return h;
}

std::optional<ChannelId> RecordingAudio::start(SoundHandle sound, int repeats, double volume) {
    if (sound < 0 || sound >= static_cast<SoundHandle>(sounds_.size())) return std::nullopt;
    if (static_cast<int>(playing_.size()) >= limit_) return std::nullopt;
    ChannelId id = nextChannel_++;
    // A repeat count below 1 plays once; 1500 ms with 3 repeats ends 4500 ms from now.
    long long length = sounds_[static_cast<size_t>(sound)].lengthMs * std::max(1, repeats);
    playing_[id] = {sound, nowMs_ + length, volume};
    events_.push({"start", sounds_[static_cast<size_t>(sound)].name, id});
    return id;
}

void RecordingAudio::stop(ChannelId channel) {
    auto it = playing_.find(channel);
    if (it == playing_.end()) return;
    // Must come before the erase, which ends the life of the entry that the iterator reads.
    events_.push({"stop", sounds_[static_cast<size_t>(it->second.sound)].name, channel});
    playing_.erase(it);
}

void RecordingAudio::setVolume(ChannelId channel, double volume) {
    if (auto it = playing_.find(channel); it != playing_.end()) it->second.volume = volume;
}

bool RecordingAudio::isPlaying(ChannelId channel) const { return playing_.count(channel) != 0; }

double RecordingAudio::channelVolume(ChannelId channel) const {
    auto it = playing_.find(channel);
    return it == playing_.end() ? 0.0 : it->second.volume;
}

void RecordingAudio::advance(int ms) {
    nowMs_ += ms;
    // A channel that has played out ends by itself; that is no stop.
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (it->second.endsAtMs <= nowMs_) it = playing_.erase(it);
        else ++it;
    }
}

std::vector<std::string> RecordingAudio::takeErrors() { return std::exchange(errors_, {}); }

std::vector<RecordingAudio::Event> RecordingAudio::takeEvents(uint64_t* dropped) { return events_.take(dropped); }

std::string RecordingAudio::nameOf(SoundHandle sound) const {
    if (sound < 0 || sound >= static_cast<SoundHandle>(sounds_.size())) return {};
    return sounds_[static_cast<size_t>(sound)].name;
}

void RecordingDialogs::showChoice(const std::string& t, const std::string& m, const std::vector<std::string>& b,
                                  std::function<void(int)> answer) {
    title = t;
    message = m;
    buttons = b;
    answer_ = std::move(answer);
    open_ = true;
    ++shown;
}

bool RecordingDialogs::choose(int index) {
    if (!open_ || index < 0 || index >= static_cast<int>(buttons.size())) return false;
    open_ = false;
    // The dialog is closed and the callback moved out before it runs, so an answer that opens the
    // next dialog does not have that one wiped.
    auto answer = std::move(answer_);
    answer_ = nullptr;
    if (answer) answer(index);
    return true;
}

}  // namespace eng
