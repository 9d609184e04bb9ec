/*
 * Requests Android ads for one porting run, whose single bridge is made on demand. A showAd call
 * returns quietly off Android, then rejects a bad start date before the ad service is touched,
 * readies that service, and asks for a banner whatever the date. The pause-screen ad depends on
 * its flag and on the UTC day.
 */
#include "game/porting/AndroidAdBridge.h"

#include <stdexcept>

#include "game/porting/PlatformServices.h"
#include "game/porting/StageHolder.h"

namespace game {

AndroidAdBridge& AndroidAdBridge::getInstance() { return in(PortingRun::current()); }

AndroidAdBridge& AndroidAdBridge::in(PortingRun& run) {
    // The slot is still empty while the constructor runs, so its duplicate check passes here.
    if (!run.androidAdBridge) run.androidAdBridge.reset(new AndroidAdBridge(run));
    return *run.androidAdBridge;
}

AndroidAdBridge::AndroidAdBridge() : AndroidAdBridge(PortingRun::current()) {}

AndroidAdBridge::AndroidAdBridge(PortingRun& run) : run_(&run) {
    if (run.androidAdBridge) throw std::logic_error("AndroidAdBridge ins exists already");
}

int AndroidAdBridge::gravityOf(const std::string& position) {
    return position == "bottom" || position == "Bottom" || position == "BOTTOM" ? 1 : 0;
}

void AndroidAdBridge::showAd(const std::string& position, int year, int month, int date, int width, int height,
                             bool pauseScreen, bool debug) {
    PlatformServices& services = PlatformServices::in(*run_);
    if (!services.isAndroid()) return;
    // Only ranges are tested, so 31 February passes; as 20140231 it still sorts between 20140228
    // and 20140301.
    if (year < 2014 || month < 1 || month > 12 || date < 1 || date > 31) throw std::invalid_argument("非法日期");
    long long start = dateNumber(year, month, date);
    const eng::Platform& p = run_->needRuntime().platform();
    eng::Date utc = p.system ? p.system->utcDate() : eng::Date{};
    long long today = dateNumber(utc.year, utc.month, utc.day);

    AndroidAdService& ads = *run_->androidAds;
    ads.init();
    ads.preload(true, false, false);
    if (debug) {
        PortingRun* run = run_;
        ads.setStatusHandler([run](const std::string& adType, int status) {
            PlatformServices::in(*run).log("Ads Type: " + adType + ", Status: " + std::to_string(status));
        });
    }
    // The start day itself counts, since equal numbers pass.
    if (pauseScreen && today >= start) ads.showPauseScreenAd(0);
    ads.showBanner(gravityOf(position), width, height, "dp", 0);
}

}  // namespace game
