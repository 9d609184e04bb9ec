/*
 * Answers questions about the device, runs the iOS ads, asks whether to quit and keeps the porting
 * layer's log, with one instance held per run. For ads, startIosAds stores identifiers and
 * position and starts the network check; an available network leads to relayIosAds, whose events
 * and timer place the banner and show the interstitial. detectDevice must come first, since the ad
 * identifier is chosen by _devicetype. For quitting, the closed dialog becomes a QUIT event on the
 * bus, which BackKeyHandler answers. Callbacks hold a weak alive_, so one arriving after this
 * object is gone does nothing.
 */
#include "game/porting/PlatformServices.h"

#include <cctype>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/porting/BackKeyHandler.h"
#include "game/porting/EventBroadcaster.h"
#include "game/porting/PortingSettings.h"
#include "game/porting/StageHolder.h"

namespace game {
namespace {

std::string pad2(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

bool contains(const std::string& haystack, const char* needle) { return haystack.find(needle) != std::string::npos; }

// Whole screen points from a number; what cannot be one becomes 0.
int wholeNumber(double v) {
    // Tested before the cast, because converting NaN, an infinity or a number beyond int's range
    // is undefined. The limit of 1e9 fits a 32-bit int. The cast then drops the fraction: 124.9
    // gives 124.
    if (!std::isfinite(v) || v > 1e9 || v < -1e9) return 0;
    return static_cast<int>(v);
}

}  // namespace

// A later date gives a larger number, so dates compare with a plain <: 5 March 2014 is 20140305,
// below 20141201.
long long dateNumber(int year, int month, int day) {
    // The same number as the year, the two-digit month and the two-digit day written in a row.
    return static_cast<long long>(year) * 10000 + month * 100 + day;
}

PlatformServices& PlatformServices::getIns() { return in(PortingRun::current()); }

PlatformServices& PlatformServices::in(PortingRun& run) {
    // The constructor throws if the slot is filled; here it runs before reset stores the pointer,
    // so it still finds the slot empty.
    if (!run.platformServices) run.platformServices.reset(new PlatformServices(run));
    return *run.platformServices;
}

PlatformServices::PlatformServices() : PlatformServices(PortingRun::current()) {}

PlatformServices::PlatformServices(PortingRun& run) : run_(&run) {
    if (run_->platformServices) throw std::logic_error("PlatformServices ins exists already");
}

const eng::Platform* PlatformServices::platform() const { return &run_->needRuntime().platform(); }

// Lower case lets the searches below ignore the platform's spelling. Without a system service the
// string is empty, all four tests fail and detectDevice takes the desktop branch.
std::string PlatformServices::lowerSystem() const {
    const eng::Platform* p = platform();
    std::string s = p->system ? p->system->systemString() : "";
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool PlatformServices::isIOS() const { return contains(lowerSystem(), "ip"); }
bool PlatformServices::isAndroid() const { return contains(lowerSystem(), "linux"); }
bool PlatformServices::isWindows() const { return contains(lowerSystem(), "win"); }
bool PlatformServices::isIpad() const { return contains(lowerSystem(), "ipad"); }

int PlatformServices::getScreenWidth() const {
    const eng::Platform* p = platform();
    return p->system ? p->system->screenWidth() : 0;
}

int PlatformServices::getScreenHeight() const {
    const eng::Platform* p = platform();
    return p->system ? p->system->screenHeight() : 0;
}

bool PlatformServices::isIphone5() {
    // The 640 by 1136 screen in either orientation. The sides are compared, not their product,
    // which other screens (1280 by 568) share.
    int w = getScreenWidth(), h = getScreenHeight();
    bool yes = (w == 640 && h == 1136) || (w == 1136 && h == 640);
    if (yes) {
        // Logged before the freeze: once _freezeLog is set, log() drops every message, including
        // this one on a second call.
        log("isIphone5----------");
        _freezeLog = true;
    }
    return yes;
}

bool PlatformServices::isForAndroid() {
    detectDevice();
    return _isForAndroid;
}

void PlatformServices::detectDevice() {
    if (isIOS()) {
        _isForAndroid = false;
        _devicetype = isIpad() ? "iPad" : "iPhone";
    } else if (isAndroid()) {
        _isForAndroid = true;
        // Safe to reach on each isForAndroid call, as init acts only the first time.
        BackKeyHandler::in(*run_).init();
    } else {
        // A desktop: handled as Android, with the stage left as it is.
        _isForAndroid = true;
        BackKeyHandler::in(*run_).init();
        return;
    }
    // Needs _isForAndroid already set, since setFullScreen decides the orientation by it.
    setFullScreen();
}

void PlatformServices::setFullScreen() {
    // detectDevice returns before this on a desktop, but startIosAds calls here directly, so
    // Windows is ruled out again.
    if (isWindows()) return;
    stageScaleMode = eng::ScaleMode::ExactFit;
    const eng::Platform* p = platform();
    run_->calls.add("app", "setScaleMode", eng::Json::array().push("exactFit"));
    if (p->app) p->app->setScaleMode(eng::ScaleMode::ExactFit);
    // iOS keeps the landscape it started in; Android follows the application's settings.
    if (!_isForAndroid) stageAutoOrients = false;
    stageQuality = "medium";
}

void PlatformServices::process_iOS_screen() {
    _landscapeMode = eng::Runtime::kStageWidth > eng::Runtime::kStageHeight;
    if (_landscapeMode) {
        // A landscape game swaps the reported sides: a screen given as 640 by 1136 is kept as 1136
        // wide and 640 high.
        _screenW = getScreenHeight();
        _screenH = getScreenWidth();
    } else {
        _screenW = getScreenWidth();
        _screenH = getScreenHeight();
    }
}

void PlatformServices::show_ad_at(int year, int month, int date) {
    // All three checks come before the first assignment, so a refused date leaves the earlier one
    // in place. The day is not matched to its month: 31 February passes, and its number 20140231
    // still falls between February and March.
    if (year < 2014) throw std::invalid_argument("现在已经是2014年了 (#‵′)凸");
    if (month < 1 || month > 12) throw std::invalid_argument("月份哪能小于1或者大于12？耍我呢？(#‵′)凸");
    if (date < 1 || date > 31) throw std::invalid_argument("日期哪能小于1或者大于31？(#‵′)凸");
    assign_year = std::to_string(year);
    assign_month = pad2(month);
    assign_date = pad2(date);
    const eng::Platform* p = platform();
    eng::Date today = p->system ? p->system->localDate() : eng::Date{};
    long long now = dateNumber(today.year, today.month, today.day);
    long long start = dateNumber(year, month, date);
    // The start day itself counts as begun, because equal numbers do not set the delay.
    if (now < start) _delay_AD = true;
}

void PlatformServices::log(const std::string& msg) {
    if (_freezeLog) return;
    status_ = msg;
    // Asks for the runtime directly, so a message logged while the run has none is still kept in
    // status_.
    if (run_->runtime) run_->runtime->log(msg);
}

// ---- iOS ads ----

PlatformServices::Origin PlatformServices::completeBannerOrigin(bool tablet, bool iphone5, bool landscape, double x,
                                                                double y) {
    // The default origin centres the banner both ways; a landscape tablet gets x = (1024 - 728) /
    // 2 = 148 and y = (768 - 90) / 2 = 339.
    double rowX, rowY;
    bool phonePortrait = false;
    if (tablet) {
        rowX = landscape ? (1024 - 728) / 2 : (768 - 728) / 2;
        rowY = landscape ? (768 - 90) / 2 : (1024 - 90) / 2;
    } else if (iphone5) {
        rowX = landscape ? (568 - 320) / 2 : 0;
        rowY = landscape ? (320 - 50) / 2 : (568 - 50) / 2;
        phonePortrait = !landscape;
    } else {
        rowX = landscape ? (480 - 320) / 2 : 0;
        rowY = landscape ? (320 - 50) / 2 : (480 - 50) / 2;
        phonePortrait = !landscape;
    }
    // NaN means no position was given. On an upright phone the 320-point banner fills the width,
    // so even a given x gives way to 0, while a given y is kept.
    if (std::isnan(x) || phonePortrait) x = rowX;
    if (std::isnan(y)) y = rowY;
    return {x, y};
}

void PlatformServices::startIosAds(bool bannerOverlay, double x, double y, const std::string& market,
                                   std::optional<std::string> iPhoneId, std::optional<std::string> iPadId,
                                   bool showBanner) {
    _relPos = 2;
    checkInternet();
    // The market counts only when neither identifier is given. Any market but "en" and "cn" then
    // leaves both unset, and relayIosAds sets up no ad.
    if (!iPhoneId && !iPadId) {
        if (market == "en") {
            iPhoneId = porting_settings::kPhoneIdEn;
            iPadId = porting_settings::kTabletId;
        } else if (market == "cn") {
            iPhoneId = porting_settings::kPhoneIdCn;
            iPadId = porting_settings::kTabletId;
        }
    }
    setFullScreen();
    process_iOS_screen();
    bool tablet = isIpad();
    // The tablet test comes first, so isIphone5, which can freeze the log, is not run on an iPad.
    bool iphone5 = !tablet && isIphone5();
    Origin o = completeBannerOrigin(tablet, iphone5, _landscapeMode, x, y);
    _bannerOverlay = bannerOverlay;
    _ad_x = o.x;
    _ad_y = o.y;
    _iPhoneID = std::move(iPhoneId);
    _iPadID = std::move(iPadId);
    _showBanner = showBanner;
}

void PlatformServices::checkInternet() {
    reachability = run_->makeReachability(porting_settings::kProbeAddress);
    std::weak_ptr<int> alive = alive_;
    reachability->setStatusHandler([this, alive] {
        if (alive.expired()) return;
        internet_available = reachability->available();
        log(std::string("network ") + (internet_available ? "available" : "unavailable"));
        relayIosAds();
    });
    // Started after the handler is set, so the first notice already finds it.
    reachability->start();
}

void PlatformServices::relayIosAds() {
    if (!internet_available) return;
    AdMediationService& ads = *run_->adMediation;
    adView = ads.createView();
    // An identifier the market left unset asks the service for nothing.
    auto setUp = [&](const std::optional<std::string>& id, BannerType type) {
        if (!id) {
            log("no ad identifier for this device and market");
            return;
        }
        if (_showBanner) adView->setupBanner(*id, type);
        adView->setupInterstitial(*id, false);
    };
    bool phone = _devicetype == "iPhone";
    bool tablet = !phone && ads.isTablet();
    if (phone) setUp(_iPhoneID, BannerType::Normal);
    else if (tablet) setUp(_iPadID, BannerType::Large);
    // With the start date still ahead, the banner and interstitial are set up above, but no event
    // handler places the banner and no timer shows the interstitial.
    if (_delay_AD) return;

    std::weak_ptr<int> alive = alive_;
    for (AdEvent e : kAllAdEvents)
        adView->addEventHandler(e, [this, alive, e](const std::string& detail) {
            if (!alive.expired()) onAdEvent(e, detail);
        });
    run_->needRuntime().setTimeout(5000, [this, alive] {
        if (!alive.expired()) onIosInterstitialTimer();
    });
    if (phone) iosInterstitialId = _iPhoneID;
    else if (tablet) iosInterstitialId = _iPadID;
    else iosInterstitialId.reset();
}

void PlatformServices::onAdEvent(AdEvent event, const std::string& detail) {
    log(std::string("ad event: ") + adEventName(event) + (detail.empty() ? "" : " " + detail));
    if (event != AdEvent::AdReceived || !_showBanner || !adView) return;
    std::string version = run_->adMediation->systemVersion();
    // Matches versions that begin with "7.", so "7.1" does and "17.2" does not. Those use the
    // relative position, and the computed origin goes unused.
    if (version.rfind("7.", 0) == 0) adView->setRelativePosition(_relPos);
    else adView->setOrigin(wholeNumber(_ad_x), wholeNumber(_ad_y));
}

void PlatformServices::onIosInterstitialTimer() {
    if (!iosInterstitialId || !adView) return;
    adView->showInterstitial(*iosInterstitialId, false, true);
}

// ---- quit dialog ----

std::string PlatformServices::getSysLang(bool fold) const {
    const eng::Platform* p = platform();
    std::string lang = p->system ? p->system->language() : "";
    // Folds just these five regional codes to the "zh" that quitGameDialog compares with; any
    // other code is returned as it came.
    if (fold && (lang == "zh-HK" || lang == "zh-MO" || lang == "zh-SG" || lang == "zh-CN" || lang == "zh-TW"))
        return "zh";
    return lang;
}

void PlatformServices::quitGameDialog() {
    // The buttons speak the question's language.
    const bool chinese = getSysLang() == "zh";
    std::string title = chinese ? "確認退出遊戲？" : "Are you sure to quit game?";
    // The confirming button must stay first: onDialogClosed takes index 0 as yes.
    std::vector<std::string> buttons = chinese ? std::vector<std::string>{"確定", "取消"}
                                               : std::vector<std::string>{"OK", "Cancel"};
    NativeDialogService& dialogs = *run_->dialogs;
    if (!dialogStarted) {
        // Set before the attempt, so a failed start is not tried again; later requests stop at the
        // dialogUsable check.
        dialogStarted = true;
        try {
            dialogs.start();
            log(std::string("Dialog Supported: ") + (dialogs.isSupported() ? "true" : "false"));
            log("Dialog Version: " + dialogs.version());
            dialogUsable = true;
        } catch (const std::exception& e) {
            log(std::string("ERROR::") + e.what());
        }
    }
    if (!dialogUsable) return;
    std::weak_ptr<int> alive = alive_;
    dialogs.addClosedHandler(this, [this, alive](int id, int button) {
        if (!alive.expired()) onDialogClosed(id, button);
    });
    dialogs.showMultipleChoice(0, title, "", buttons);
}

void PlatformServices::askToQuit(std::function<void(bool)> answered) {
    // Stored before the dialog opens so that its closing finds it. An earlier callback still
    // waiting is replaced without being called.
    answer_ = std::move(answered);
    quitGameDialog();
    // With no dialog to close, the answer is no at once. The exchange empties answer_ before the
    // call, so a callback that asks again does not have its new answer wiped.
    if (!dialogUsable && answer_) std::exchange(answer_, nullptr)(false);
}

void PlatformServices::onDialogClosed(int id, int button) {
    log("Dialog Closed: id=" + std::to_string(id) + " button=" + std::to_string(button));
    // The event goes out before the callback is answered, so BackKeyHandler has already handled
    // the quit when the caller hears of it.
    if (button == 0) EventBroadcaster::in(*run_).dispatchEvent(GlobalEvent(GlobalEvent::QUIT));
    // Only the back-key handler quits (there is none on iOS): without it an "OK" quits nothing.
    if (answer_) std::exchange(answer_, nullptr)(button == 0 && run_->backKeyHandler);
}

}  // namespace game
