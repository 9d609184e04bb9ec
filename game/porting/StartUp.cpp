/*
 * Starts the porting layer for a stage, branching by system to Android's or iOS's ads, and
 * forwards quit questions.
 */
#include "game/porting/StartUp.h"

#include "game/porting/AndroidAdBridge.h"
#include "game/porting/PlatformServices.h"
#include "game/porting/StageHolder.h"

namespace game {

void startPorting(eng::Runtime& runtime, eng::DisplayContainer& stage) {
    // Must come first: it makes this runtime's run the current one, which holds the singletons
    // used below.
    StageHolder::registerStage(runtime, stage);
    PlatformServices& services = PlatformServices::getIns();
    if (services.isForAndroid()) {
        AndroidAdBridge::getInstance().showAd("Top", 2014, 1, 1);
    } else {
        services.show_ad_at(2014, 10, 16);
        services.startIosAds(false, PlatformServices::kUnset, 0, "cn");
    }
}

void askToQuit(std::function<void(bool)> answered) { PlatformServices::getIns().askToQuit(std::move(answered)); }

}  // namespace game
