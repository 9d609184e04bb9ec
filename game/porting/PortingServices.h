// The device facilities the porting layer talks to: the ad-mediation service (iOS), the Android
// ad service, the reachability monitor and the native dialog service. None of them exists here, so
// each is a small interface; the implementations in RecordingServices.h show no advertisement and
// write every call into a CallLog, which is what the simulator reports.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/ring.h"

namespace game {

// The calls the porting layer made to a service, oldest first: the latest kRecord of them (a game
// left asking to exit every 100 ms, or asked to quit again and again, would grow it without end),
// with a count of the older ones dropped.
class CallLog {
public:
    struct Call {
        std::string service, call;
        eng::Json args;   // an array
    };
    static constexpr size_t kRecord = 4096;
    void add(std::string service, std::string call, eng::Json args = eng::Json::array());
    const std::deque<Call>& calls() const { return calls_.entries(); }
    uint64_t dropped() const { return calls_.dropped(); }
    // How many of the calls kept are `call` to `service`.
    int count(const std::string& service, const std::string& call) const;

private:
    eng::Ring<Call> calls_{kRecord};
};

// ---- iOS ad mediation ----

enum class BannerType { Normal, Large };

// The twelve kinds of events an ad view reports.
enum class AdEvent {
    RequestStarted,
    AdReceived,
    AdFailed,
    AdClicked,
    AdClosed,
    FullScreenPresented,
    FullScreenDismissed,
    BrowserWillAppear,
    BrowserDidAppear,
    BrowserWillClose,
    BrowserDidClose,
    BrowserShare,
};
inline constexpr AdEvent kAllAdEvents[] = {
    AdEvent::RequestStarted,      AdEvent::AdReceived,        AdEvent::AdFailed,         AdEvent::AdClicked,
    AdEvent::AdClosed,            AdEvent::FullScreenPresented, AdEvent::FullScreenDismissed,
    AdEvent::BrowserWillAppear,   AdEvent::BrowserDidAppear,  AdEvent::BrowserWillClose, AdEvent::BrowserDidClose,
    AdEvent::BrowserShare,
};
const char* adEventName(AdEvent event);

class AdView {
public:
    virtual ~AdView() = default;
    virtual void setupBanner(const std::string& id, BannerType type) = 0;
    virtual void setupInterstitial(const std::string& id, bool video) = 0;
    virtual void showInterstitial(const std::string& id, bool video, bool wait) = 0;
    virtual void setRelativePosition(int code) = 0;
    virtual void setOrigin(int x, int y) = 0;
    // `detail` carries what the service says with the event (an error text, for instance).
    virtual void addEventHandler(AdEvent event, std::function<void(const std::string& detail)> handler) = 0;
};

class AdMediationService {
public:
    virtual ~AdMediationService() = default;
    virtual std::shared_ptr<AdView> createView() = 0;
    virtual std::string systemVersion() = 0;
    virtual bool isTablet() = 0;
};

// ---- Android ads ----

class AndroidAdService {
public:
    virtual ~AndroidAdService() = default;
    virtual void init() = 0;
    virtual void preload(bool pauseScreen, bool fullScreen, bool exitAd) = 0;
    virtual void showPauseScreenAd(int displayTime) = 0;
    // gravity 0 top, 1 bottom; sizes in `unit` ("dp"); `scale` is height by width, 0 for none.
    virtual void showBanner(int gravity, int width, int height, const std::string& unit, double scale) = 0;
    virtual void setStatusHandler(std::function<void(const std::string& adType, int status)> handler) = 0;
};

// ---- reachability ----

class ReachabilityMonitor {
public:
    virtual ~ReachabilityMonitor() = default;
    virtual void setStatusHandler(std::function<void()> handler) = 0;
    virtual void start() = 0;
    virtual bool available() const = 0;
};

// ---- native dialogs ----

class NativeDialogService {
public:
    virtual ~NativeDialogService() = default;
    // Throws std::runtime_error when the device has no such service.
    virtual void start() = 0;
    virtual bool isSupported() = 0;
    virtual std::string version() = 0;
    // One handler per owner: registering the same owner again changes nothing.
    virtual void addClosedHandler(const void* owner, std::function<void(int id, int button)> handler) = 0;
    virtual void showMultipleChoice(int id, const std::string& title, const std::string& message,
                                    const std::vector<std::string>& buttons) = 0;
};

}  // namespace game
