// Recording implementations of the platform: they do what a real platform does as far as the game
// can tell (channels end when a one-shot has played out, dialogs wait for an answer) and keep a
// record of every call, for tests and the simulator.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "engine/ring.h"

namespace eng {

class RecordingAudio : public AudioDevice {
public:
    // Sounds are looked up in <assetDir>/sound/<name>.ogg; only their length is read. An empty
    // asset folder gives every sound a nominal length of one second.
    explicit RecordingAudio(std::string assetDir, int channels = 32);

    SoundHandle load(const std::string& name) override;
    std::optional<ChannelId> start(SoundHandle sound, int repeats, double volume) override;
    void stop(ChannelId channel) override;
    void setVolume(ChannelId channel, double volume) override;
    bool isPlaying(ChannelId channel) const override;
    void setGlobalVolume(double volume) override { global_ = volume; }
    double globalVolume() const override { return global_; }
    void advance(int ms) override;

    struct Event {
        std::string op;     // "start" / "stop"
        std::string name;   // library sound
        ChannelId channel;
    };
    // The starts and stops since the last call, oldest first: the latest kEventRecord of them, and
    // in `dropped` how many older ones did not fit.
    static constexpr size_t kEventRecord = 4096;
    std::vector<Event> takeEvents(uint64_t* dropped = nullptr);
    // Sounds that could not be read, once each, since the last call.
    std::vector<std::string> takeErrors();
    std::string nameOf(SoundHandle sound) const;
    int channelLimit() const { return limit_; }
    double channelVolume(ChannelId channel) const;

private:
    struct Sound { std::string name; long long lengthMs; };
    struct Channel { SoundHandle sound; long long endsAtMs; double volume; };
    std::string assetDir_;
    int limit_;
    double global_ = 1.0;
    long long nowMs_ = 0;
    std::vector<Sound> sounds_;
    std::map<std::string, SoundHandle> byName_;
    std::map<ChannelId, Channel> playing_;
    ChannelId nextChannel_ = 1;
    Ring<Event> events_{kEventRecord};
    std::vector<std::string> errors_;
};

class RecordingBrowser : public Browser {
public:
    bool openUrl(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

class RecordingDialogs : public DialogService {
public:
    void showChoice(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                    std::function<void(int)> answer) override;
    bool open() const { return open_; }
    // Chooses a button of the open dialog; false if none is open or the index is out of range.
    bool choose(int index);
    std::string title, message;
    std::vector<std::string> buttons;
    int shown = 0;

private:
    bool open_ = false;
    std::function<void(int)> answer_;
};

class FixedSystemInfo : public SystemInfo {
public:
    std::string system = "Linux";
    int width = 1600, height = 960;
    std::string lang = "en";
    Date local{2026, 12, 23}, utc{2026, 12, 23};

    std::string systemString() const override { return system; }
    int screenWidth() const override { return width; }
    int screenHeight() const override { return height; }
    std::string language() const override { return lang; }
    Date localDate() const override { return local; }
    Date utcDate() const override { return utc; }
};

class RecordingApp : public AppControl {
public:
    void requestExit() override { ++exitRequests; }
    void setSystemPointerVisible(bool visible) override { pointerVisible = visible; }
    void setButtonCursor(bool hand) override { handCursor = hand; }
    void setScaleMode(ScaleMode mode) override { scaleMode = mode; }
    void setFullScreen(bool on) override { fullScreen = on; }
    int exitRequests = 0;
    bool pointerVisible = true, handCursor = false, fullScreen = false;
    ScaleMode scaleMode = ScaleMode::ShowAll;
};

class RecordingNetwork : public NetworkMonitor {
public:
    void watch(const std::string& probeAddress, std::function<void(bool)> onChange) override {
        probes.push_back(probeAddress);
        listeners.push_back(std::move(onChange));
    }
    bool reachable() const override { return reachable_; }
    // The platform reports a change (also when it reports the same state again).
    void report(bool reachable) {
        reachable_ = reachable;
        auto copy = listeners;
        for (auto& l : copy)
            if (l) l(reachable);
    }
    std::vector<std::string> probes;

private:
    bool reachable_ = true;
    std::vector<std::function<void(bool)>> listeners;
};

}  // namespace eng
