// The porting layer's service object: which system the game runs on, how the stage meets the
// screen, the date before which iOS interstitials wait, the iOS ads, the quit dialog and the
// diagnostic status line.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform.h"
#include "engine/runtime.h"
#include "game/porting/PortingServices.h"

namespace game {

class PortingRun;

class PlatformServices {
public:
    static constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();

    // The one instance of this run, made at first use.
    static PlatformServices& getIns();
    // The instance of a given run (the porting layer's own objects keep to their run).
    static PlatformServices& in(PortingRun& run);
    // Fails with "PlatformServices ins exists already" while the instance exists.
    PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    // Detection runs again on every read.
    bool isForAndroid();
    void detectDevice();
    bool isIOS() const;
    bool isAndroid() const;
    bool isWindows() const;
    bool isIpad() const;
    // Freezes the log when true.
    bool isIphone5();
    void setFullScreen();
    void process_iOS_screen();
    int getScreenWidth() const;
    int getScreenHeight() const;
    // Throws std::invalid_argument with the message of the first failing test.
    void show_ad_at(int year = 2014, int month = 1, int date = 1);
    void log(const std::string& msg);
    const std::string& status() const { return status_; }

    void startIosAds(bool bannerOverlay = false, double x = kUnset, double y = kUnset, const std::string& market = "en",
                     std::optional<std::string> iPhoneId = std::nullopt,
                     std::optional<std::string> iPadId = std::nullopt, bool showBanner = true);
    void checkInternet();
    void relayIosAds();
    void onIosInterstitialTimer();

    void quitGameDialog();
    // The same dialog for a close button of the game: `answered` hears whether the player chose
    // to quit, and hears "no" at once when no dialog can be shown.
    void askToQuit(std::function<void(bool quit)> answered);
    std::string getSysLang(bool fold = true) const;

    // The banner origin with its unset parts filled for the device and orientation; a phone in
    // portrait always gets x 0.
    struct Origin {
        double x, y;
    };
    static Origin completeBannerOrigin(bool tablet, bool iphone5, bool landscape, double x, double y);

    // Detection and screen. The flag is kept per run, so every run starts from false.
    bool _isForAndroid = false;
    std::string _devicetype;
    bool _landscapeMode = false;
    double _screenW = 0, _screenH = 0;
    // What the stage set-up did to the stage (the engine maps the stage to the screen by its
    // scale mode; orientation and quality are ours to keep).
    eng::ScaleMode stageScaleMode = eng::ScaleMode::ShowAll;
    bool stageAutoOrients = true;
    std::string stageQuality = "high";

    // The ad start date and its gate.
    std::string assign_year, assign_month, assign_date;
    bool _delay_AD = false;
    bool _freezeLog = false;

    // iOS ads.
    bool internet_available = false;
    int _relPos = 0;
    double _ad_x = kUnset, _ad_y = kUnset;
    std::optional<std::string> _iPhoneID, _iPadID;
    bool _showBanner = false;
    bool _bannerOverlay = false;
    std::optional<std::string> iosInterstitialId;
    std::shared_ptr<ReachabilityMonitor> reachability;
    std::shared_ptr<AdView> adView;

    // The quit dialog's service: started once, usable only when that worked.
    bool dialogStarted = false;
    bool dialogUsable = false;

private:
    explicit PlatformServices(PortingRun& run);
    void onAdEvent(AdEvent event, const std::string& detail);
    void onDialogClosed(int id, int button);
    std::string lowerSystem() const;
    const eng::Platform* platform() const;

    PortingRun* run_;
    std::string status_;
    std::function<void(bool)> answer_;   // a close button waits for the open dialog
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A date as the eight-digit number yyyymmdd.
long long dateNumber(int year, int month, int day);

}  // namespace game
