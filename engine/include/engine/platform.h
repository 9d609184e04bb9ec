// The platform as the runtime and the game see it. Every facility is a small interface; each front
// end (desktop, web, simulator) supplies its own implementations. Nothing here knows SDL or the
// browser.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Renderer;

// Sound playback. A sound is named by its library name ("WelcomeSound"); the device finds and
// decodes it itself. Channels are small handles that stay unique for the life of the device.
using SoundHandle = int;   // -1: no such sound
using ChannelId = int;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Registers a library sound and returns its handle, or -1 if the device does not have it.
    virtual SoundHandle load(const std::string& name) = 0;
    // Starts a sound from its beginning, played `repeats` times in a row (1 = once), at a volume
    // of 0..1 (values above 1 are louder than the asset). Returns no channel when none is free or
    // there is no output: the start is lost.
    virtual std::optional<ChannelId> start(SoundHandle sound, int repeats, double volume) = 0;
    virtual void stop(ChannelId channel) = 0;
    virtual void setVolume(ChannelId channel, double volume) = 0;
    // True while the channel plays; a one-shot ends by itself when it has played out.
    virtual bool isPlaying(ChannelId channel) const = 0;
    // Scales every channel (the platform's "global volume"); 0..1.
    virtual void setGlobalVolume(double volume) = 0;
    virtual double globalVolume() const = 0;
    // Lets the device's clock run (recording devices end one-shots from it; real devices ignore it).
    virtual void advance(int /*ms*/) {}
};

// Opens an address in the system browser. Returns false when the platform refuses.
class Browser {
public:
    virtual ~Browser() = default;
    virtual bool openUrl(const std::string& address) = 0;
};

// Native multiple-choice dialogs. The answer arrives later, through the callback, with the index
// of the chosen button (or -1 when the dialog was dismissed without a choice).
class DialogService {
public:
    virtual ~DialogService() = default;
    virtual void showChoice(const std::string& title, const std::string& message,
                            const std::vector<std::string>& buttons, std::function<void(int)> answer) = 0;
};

struct Date {
    int year = 2026, month = 1, day = 1;
};

// What the platform tells about the device.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    virtual std::string systemString() const = 0;   // the operating-system description
    virtual int screenWidth() const = 0;            // pixels
    virtual int screenHeight() const = 0;
    virtual std::string language() const = 0;      // "en", "zh-CN", ...
    virtual Date localDate() const = 0;
    virtual Date utcDate() const = 0;
};

// How the platform maps the stage to its screen; set by the game's porting layer.
enum class ScaleMode { ShowAll, ExactFit, NoScale, NoBorder };

// Control of the application as a whole.
class AppControl {
public:
    virtual ~AppControl() = default;
    virtual void requestExit() = 0;
    virtual void setSystemPointerVisible(bool visible) = 0;
    // The pointer shape over the object under the pointer ("button look").
    virtual void setButtonCursor(bool hand) = 0;
    virtual void setScaleMode(ScaleMode) {}
    virtual void setFullScreen(bool) {}
};

// Reachability of one probe address; the platform reports changes through the callback.
class NetworkMonitor {
public:
    virtual ~NetworkMonitor() = default;
    virtual void watch(const std::string& probeAddress, std::function<void(bool reachable)> onChange) = 0;
    virtual bool reachable() const = 0;
};

// Everything a front end hands to the runtime. The runtime does not own these.
struct Platform {
    Renderer* renderer = nullptr;   // may be null (headless without screenshots)
    AudioDevice* audio = nullptr;
    Browser* browser = nullptr;
    DialogService* dialogs = nullptr;
    SystemInfo* system = nullptr;
    AppControl* app = nullptr;
    NetworkMonitor* network = nullptr;
};

}  // namespace eng
