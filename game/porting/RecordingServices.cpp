/*
 * Implements the ad, reachability and dialog interfaces by writing calls to a shared CallLog
 * before acting on them; only available() leaves no entry. The ad classes go no further than
 * keeping handlers, which emit and emitStatus run to play a service's report. Reachability and
 * dialogs pass on to engine interfaces that may be null, and each class settles what happens then.
 * Callbacks given to the engine carry a weak token, since they can outlive their object. The log
 * is held by reference and must outlive the services and views.
 */
#include "game/porting/RecordingServices.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "game/porting/PortingSettings.h"

namespace game {

void CallLog::add(std::string service, std::string call, eng::Json args) {
    calls_.push({std::move(service), std::move(call), std::move(args)});
}

// Sees only the calls still kept, so the result can fall once older matches are dropped.
int CallLog::count(const std::string& service, const std::string& call) const {
    const auto& kept = calls_.entries();
    return static_cast<int>(std::count_if(kept.begin(), kept.end(), [&](const Call& c) {
        return c.service == service && c.call == call;
    }));
}

const char* adEventName(AdEvent event) {
    switch (event) {
        case AdEvent::RequestStarted: return "requestStarted";
        case AdEvent::AdReceived: return "adReceived";
        case AdEvent::AdFailed: return "adFailed";
        case AdEvent::AdClicked: return "adClicked";
        case AdEvent::AdClosed: return "adClosed";
        case AdEvent::FullScreenPresented: return "fullScreenPresented";
        case AdEvent::FullScreenDismissed: return "fullScreenDismissed";
        case AdEvent::BrowserWillAppear: return "browserWillAppear";
        case AdEvent::BrowserDidAppear: return "browserDidAppear";
        case AdEvent::BrowserWillClose: return "browserWillClose";
        case AdEvent::BrowserDidClose: return "browserDidClose";
        case AdEvent::BrowserShare: return "browserShare";
    }
    // Reached only by a value outside the enumeration; with no default case, a compiler can warn
    // when a new event lacks a name.
    return "unknown";
}

namespace {
// These names are matched exactly by CallLog::count and appear in the report, so changing one
// changes both.
constexpr const char* kMediation = "adMediation";
constexpr const char* kAndroid = "androidAds";
constexpr const char* kReach = "reachability";
constexpr const char* kDialogs = "dialogs";

eng::Json args() { return eng::Json::array(); }
}  // namespace

// ---- ad mediation ----

void RecordingAdView::setupBanner(const std::string& id, BannerType type) {
    log_.add(kMediation, "setupBanner", args().push(id).push(type == BannerType::Large ? "large" : "normal"));
}

void RecordingAdView::setupInterstitial(const std::string& id, bool video) {
    log_.add(kMediation, "setupInterstitial", args().push(id).push(video));
}

void RecordingAdView::showInterstitial(const std::string& id, bool video, bool wait) {
    log_.add(kMediation, "showInterstitial", args().push(id).push(video).push(wait));
}

void RecordingAdView::setRelativePosition(int code) { log_.add(kMediation, "setRelativePosition", args().push(code)); }

void RecordingAdView::setOrigin(int x, int y) { log_.add(kMediation, "setOrigin", args().push(x).push(y)); }

void RecordingAdView::addEventHandler(AdEvent event, std::function<void(const std::string&)> handler) {
    log_.add(kMediation, "addEventHandler", args().push(adEventName(event)));
    // A multimap keeps each registration: adding a handler twice for one event makes it run twice,
    // in the order added.
    handlers_.emplace(event, std::move(handler));
}

void RecordingAdView::emit(AdEvent event, const std::string& detail) {
    // Handlers are copied out first. One that registers another for the same event would otherwise
    // have it run in this same pass, as new equal keys join the end of the range.
    std::vector<std::function<void(const std::string&)>> due;
    auto [from, to] = handlers_.equal_range(event);
    for (auto it = from; it != to; ++it) due.push_back(it->second);
    for (auto& h : due)
        if (h) h(detail);
}

RecordingAdMediation::RecordingAdMediation(CallLog& log, std::string systemString)
    : log_(log), system_(std::move(systemString)) {}

std::shared_ptr<AdView> RecordingAdMediation::createView() {
    log_.add(kMediation, "createView");
    // Shared with the caller, so the view lives until the next createView or the end of this
    // service, even if the caller lets go of it.
    last_ = std::make_shared<RecordingAdView>(log_);
    return last_;
}

// Takes the first digits wherever they stand: "iPad4,1 OS 8.0" gives "4", as the comma ends the
// run. Without digits both iterators reach the end and the result is empty.
std::string RecordingAdMediation::versionIn(const std::string& s) {
    auto first = std::find_if(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    auto last = std::find_if(first, s.end(),
                             [](char c) { return !std::isdigit(static_cast<unsigned char>(c)) && c != '.'; });
    return std::string(first, last);
}

std::string RecordingAdMediation::systemVersion() {
    log_.add(kMediation, "systemVersion");
    return versionOverride ? *versionOverride : versionIn(system_);
}

bool RecordingAdMediation::isTablet() {
    log_.add(kMediation, "isTablet");
    // Tests whether an override is present, not its value, so an override of false still wins over
    // the system description.
    if (tabletOverride) return *tabletOverride;
    std::string lower = system_;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("ipad") != std::string::npos;
}

// ---- Android ads ----

void RecordingAndroidAds::init() { log_.add(kAndroid, "init"); }

void RecordingAndroidAds::preload(bool pauseScreen, bool fullScreen, bool exitAd) {
    log_.add(kAndroid, "preload", args().push(pauseScreen).push(fullScreen).push(exitAd));
}

void RecordingAndroidAds::showPauseScreenAd(int displayTime) {
    log_.add(kAndroid, "showPauseScreenAd", args().push(displayTime));
}

// Logged arguments are told apart by position alone: a bottom banner of 320 by 50 dp with no scale
// is [1, 320, 50, "dp", 0].
void RecordingAndroidAds::showBanner(int gravity, int width, int height, const std::string& unit, double scale) {
    log_.add(kAndroid, "showBanner", args().push(gravity).push(width).push(height).push(unit).push(scale));
}

void RecordingAndroidAds::setStatusHandler(std::function<void(const std::string&, int)> handler) {
    log_.add(kAndroid, "setStatusHandler");
    // There is one slot, so a later handler replaces the earlier one, and an empty function turns
    // reports off.
    status_ = std::move(handler);
}

void RecordingAndroidAds::emitStatus(const std::string& adType, int status) {
    if (status_) status_(adType, status);
}

// ---- reachability ----

PlatformReachability::PlatformReachability(eng::NetworkMonitor* network, CallLog& log, std::string probe)
    : network_(network), log_(log), probe_(std::move(probe)) {
    // Logs the member, because the parameter has already been moved from.
    log_.add(kReach, "create", args().push(probe_));
}

void PlatformReachability::setStatusHandler(std::function<void()> handler) {
    log_.add(kReach, "setStatusHandler");
    handler_ = std::move(handler);
}

void PlatformReachability::start() {
    log_.add(kReach, "start");
    // A repeated start is logged but adds no second watch, which would call the handler twice for
    // one change.
    if (started_ || !network_) return;   // a platform without a monitor never reports
    started_ = true;
    std::weak_ptr<int> alive = alive_;
    network_->watch(probe_, [this, alive](bool) {
        // Must come before any use of this, which may be gone by now; the token expires with the
        // object.
        if (alive.expired()) return;
        // Read at the time of the report, so a handler set after start() is heard too. The copy
        // stays valid if the handler replaces itself while running.
        if (auto h = handler_) h();
    });
}

// Asks the monitor afresh at each call; without a monitor the network counts as unavailable.
bool PlatformReachability::available() const { return network_ && network_->reachable(); }

// ---- dialogs ----

void PlatformDialogs::start() {
    // Logged before the test, so a start that throws still shows in the record.
    log_.add(kDialogs, "start");
    if (!dialogs_) throw std::runtime_error("no native dialog service on this device");
}

bool PlatformDialogs::isSupported() {
    log_.add(kDialogs, "isSupported");
    return dialogs_ != nullptr;
}

std::string PlatformDialogs::version() {
    log_.add(kDialogs, "version");
    return porting_settings::kDialogServiceVersion;
}

void PlatformDialogs::addClosedHandler(const void* owner, std::function<void(int, int)> handler) {
    log_.add(kDialogs, "addClosedHandler");
    // The first handler of an owner stays and a later one is discarded, though the attempt is
    // logged. The owner is only compared as an address.
    for (const auto& entry : closed_)
        if (entry.first == owner) return;
    closed_.emplace_back(owner, std::move(handler));
}

void PlatformDialogs::showMultipleChoice(int id, const std::string& title, const std::string& message,
                                         const std::vector<std::string>& buttons) {
    eng::Json names = args();
    for (const auto& b : buttons) names.push(b);
    log_.add(kDialogs, "showMultipleChoice", args().push(id).push(title).push(message).push(names));
    // With no dialog service the request is logged but no closed handler will run, so a caller
    // must not wait for an answer.
    if (!dialogs_) return;
    std::weak_ptr<int> alive = alive_;
    // The engine reports only the button, so the id is captured here: button 1 on dialog 7 reaches
    // the handlers as (7, 1).
    dialogs_->showChoice(title, message, buttons, [this, alive, id](int button) {
        if (alive.expired()) return;
        // Works on a copy, since a handler may register another owner and make the vector
        // reallocate. Every owner hears every dialog and must pick out its own by id.
        auto handlers = closed_;
        for (auto& [owner, h] : handlers)
            if (h) h(id, button);
    });
}

}  // namespace game
