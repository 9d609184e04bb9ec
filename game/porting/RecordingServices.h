// The porting layer's services as this game has them: no ad network is ever reached (this is a
// game for children) and every call is written into the CallLog. Reachability and dialogs are
// passed on to the engine's platform interfaces, so the front ends answer them for real.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "game/porting/PortingServices.h"

namespace game {

class RecordingAdView : public AdView {
public:
    explicit RecordingAdView(CallLog& log) : log_(log) {}
    void setupBanner(const std::string& id, BannerType type) override;
    void setupInterstitial(const std::string& id, bool video) override;
    void showInterstitial(const std::string& id, bool video, bool wait) override;
    void setRelativePosition(int code) override;
    void setOrigin(int x, int y) override;
    void addEventHandler(AdEvent event, std::function<void(const std::string&)> handler) override;

    // The service reports an event to the handlers registered for it.
    void emit(AdEvent event, const std::string& detail = "");

private:
    CallLog& log_;
    std::multimap<AdEvent, std::function<void(const std::string&)>> handlers_;
};

class RecordingAdMediation : public AdMediationService {
public:
    // The version and the tablet answer come from the platform's system description, as the
    // real service would read them from the device.
    RecordingAdMediation(CallLog& log, std::string systemString);
    std::shared_ptr<AdView> createView() override;
    std::string systemVersion() override;
    bool isTablet() override;

    // The view made by the latest createView, or null.
    std::shared_ptr<RecordingAdView> lastView() const { return last_; }
    std::optional<std::string> versionOverride;
    std::optional<bool> tabletOverride;

    // "iPhone OS 7.1.2" -> "7.1.2": the first run of digits and dots; "" when there is none.
    static std::string versionIn(const std::string& systemString);

private:
    CallLog& log_;
    std::string system_;
    std::shared_ptr<RecordingAdView> last_;
};

class RecordingAndroidAds : public AndroidAdService {
public:
    explicit RecordingAndroidAds(CallLog& log) : log_(log) {}
    void init() override;
    void preload(bool pauseScreen, bool fullScreen, bool exitAd) override;
    void showPauseScreenAd(int displayTime) override;
    void showBanner(int gravity, int width, int height, const std::string& unit, double scale) override;
    void setStatusHandler(std::function<void(const std::string&, int)> handler) override;

    // The service reports an ad status.
    void emitStatus(const std::string& adType, int status);

private:
    CallLog& log_;
    std::function<void(const std::string&, int)> status_;
};

// Reachability of the probe address as the platform's network monitor reports it (the browser's
// online state on the web; `network on|off` in the simulator).
class PlatformReachability : public ReachabilityMonitor {
public:
    PlatformReachability(eng::NetworkMonitor* network, CallLog& log, std::string probe);
    void setStatusHandler(std::function<void()> handler) override;
    void start() override;
    bool available() const override;

private:
    eng::NetworkMonitor* network_;
    CallLog& log_;
    std::string probe_;
    bool started_ = false;
    std::function<void()> handler_;
    // The platform keeps our callback after we are gone; it checks this first.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Multiple-choice dialogs through the platform's dialog service (a message box on the desktop,
// the browser's own dialog on the web).
class PlatformDialogs : public NativeDialogService {
public:
    PlatformDialogs(eng::DialogService* dialogs, CallLog& log) : dialogs_(dialogs), log_(log) {}
    void start() override;
    bool isSupported() override;
    std::string version() override;
    void addClosedHandler(const void* owner, std::function<void(int, int)> handler) override;
    void showMultipleChoice(int id, const std::string& title, const std::string& message,
                            const std::vector<std::string>& buttons) override;

private:
    eng::DialogService* dialogs_;
    CallLog& log_;
    std::vector<std::pair<const void*, std::function<void(int, int)>>> closed_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game
