// The platform as the browser offers it. Each facility is a thin call into the page's own bridge
// (shell/*.js), which owns the Web Audio graph, the page and its events.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "slice_decoder.h"

namespace web {

// Web Audio. The page keeps the channels; the wasm side decodes the Ogg Vorbis files (the same
// decoder as every other build) and hands the page plain samples.
class WebAudio : public eng::AudioDevice {
public:
    WebAudio();
    eng::SoundHandle load(const std::string& name) override;
    std::optional<eng::ChannelId> start(eng::SoundHandle sound, int repeats, double volume) override;
    void stop(eng::ChannelId channel) override;
    void setVolume(eng::ChannelId channel, double volume) override;
    bool isPlaying(eng::ChannelId channel) const override;
    void setGlobalVolume(double volume) override;
    double globalVolume() const override { return global_; }

    // How soon the page wants a fetched sound: a one-shot waits for it (decoded first, right after
    // the next frame, with more of its time), a loop waits for it (decoded first, a slice per
    // frame), or nothing waits yet.
    enum class Need { Later = 0, Loop = 1, Now = 2 };
    // The page fetched a sound file: decode it and give the page its samples. False when the file
    // is no playable Ogg Vorbis (the page then drops what waited for it).
    // The file is only kept here: it is checked, opened and decoded in the time after the frames
    // (work), never inside the call that hands it over, which may be a tap that changes the
    // screen. A file that fails its checks is reported to the page from there.
    // `sha256` is the file's SHA-256 as the browser took it (lower-case hex), checked against the
    // build's list in place of ours; empty where the page has no digest (ours is taken then).
    bool deliver(eng::SoundHandle sound, const uint8_t* data, size_t size, Need need, const std::string& sha256,
                 std::string& error);
    void hurry(eng::SoundHandle sound, Need need);
    // Decodes for about `budgetMs`; called after each frame.
    void work(double budgetMs);
    bool oneShotWaits() const;

    // Long sounds are streamed: the page hands over the file while channels play it, and opens a
    // stream for each channel (by the page's channel id), decoded as the page asks for more.
    bool hold(eng::SoundHandle sound, const uint8_t* data, size_t size, const std::string& sha256, std::string& error);
    void forget(eng::SoundHandle sound) { decoder_.forget(sound); }
    bool openStream(int channel, eng::SoundHandle sound, int repeats, double firstMs, std::string& error) {
        return decoder_.open(channel, sound, repeats, firstMs, error);
    }
    void closeStream(int channel) { decoder_.close(channel); }
    size_t streams() const { return decoder_.streams(); }
    size_t soundFilesHeld() const { return decoder_.filesHeld(); }

private:
    // Only the files the build made reach the decoder.
    bool listed(eng::SoundHandle sound, const uint8_t* data, size_t size, const std::string& sha256,
                std::string& error) const;

    SliceDecoder decoder_;
    // Files handed over and not yet checked, the ones a one-shot waits for first.
    struct Delivered {
        eng::SoundHandle sound;
        std::vector<uint8_t> bytes;
        Need need;
        std::string sha256;
    };
    std::vector<Delivered> delivered_;
    // In order of need, after those of the same need already waiting.
    void queue(Delivered d);
    std::map<std::string, eng::SoundHandle> handles_;
    double global_ = 1.0;
};

class WebBrowser : public eng::Browser {
public:
    bool openUrl(const std::string& address) override;
};

// The browser's confirm(): OK is the first button, Cancel the second. The answer comes after the
// call that asked, never inside it.
class WebDialogs : public eng::DialogService {
public:
    void showChoice(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                    std::function<void(int)> answer) override;
    void answer(int token, int button);

private:
    std::map<int, std::function<void(int)>> pending_;
    int next_ = 1;
};

class WebSystemInfo : public eng::SystemInfo {
public:
    std::string systemString() const override;
    int screenWidth() const override;
    int screenHeight() const override;
    std::string language() const override;
    eng::Date localDate() const override;
    eng::Date utcDate() const override;
};

class WebApp : public eng::AppControl {
public:
    void requestExit() override { exitRequested = true; }
    void setSystemPointerVisible(bool visible) override;
    void setButtonCursor(bool hand) override;
    void setScaleMode(eng::ScaleMode mode) override { scaleMode = mode; }

    bool exitRequested = false;
    eng::ScaleMode scaleMode = eng::ScaleMode::ShowAll;   // the whole stage, letterboxed

private:
    bool cursorVisible_ = true, cursorHand_ = false;
};

// navigator.onLine and its online/offline events; the probe address itself is never fetched.
class WebNetwork : public eng::NetworkMonitor {
public:
    void watch(const std::string& probeAddress, std::function<void(bool)> onChange) override;
    bool reachable() const override;
    void changed(bool reachable);

private:
    std::vector<std::function<void(bool)>> listeners_;
};

// Only web addresses and mail links may be opened: anything else (javascript:, data:, file:) could
// run code in the page.
bool isOpenableUrl(const std::string& address);

}  // namespace web
