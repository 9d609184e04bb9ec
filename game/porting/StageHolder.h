// The global stage holder, and the run of the porting layer that goes with it.
//
// The game registers its stage here before its first call into the porting layer; the porting
// layer reaches the stage, the runtime and the platform only from here. Everything the porting
// layer makes (its singletons, services and their call record) belongs to a PortingRun, and a run
// lives exactly as long as the runtime whose stage it holds: registering the stage of another
// runtime starts a fresh run, and the runtime's end ends its run. So several games in one process,
// one after another (the tests' simulators), each start from a clean porting layer, while within
// one run the singletons keep their "exists already" rule.
#pragma once

#include <memory>

#include "engine/runtime.h"
#include "game/porting/PortingServices.h"

namespace game {

class PlatformServices;
class BackKeyHandler;
class AndroidAdBridge;
class EventBroadcaster;

class PortingRun {
public:
    PortingRun();
    ~PortingRun();
    PortingRun(const PortingRun&) = delete;
    PortingRun& operator=(const PortingRun&) = delete;

    // The run of the runtime that registered its stage last. Before any registration (or after
    // that runtime ended) a bare run without runtime, whose platform operations fail.
    static PortingRun& current();

    // The runtime, or a std::logic_error when no stage was registered.
    eng::Runtime& needRuntime() const;

    eng::Runtime* runtime = nullptr;
    eng::DisplayContainer* stage = nullptr;
    CallLog calls;

    // Made with the runtime; null in a bare run.
    std::unique_ptr<AdMediationService> adMediation;
    std::unique_ptr<AndroidAdService> androidAds;
    std::unique_ptr<NativeDialogService> dialogs;
    std::shared_ptr<ReachabilityMonitor> makeReachability(const std::string& probe);

    // The singletons, made by their accessors. Declared last so that they go before the services.
    std::unique_ptr<EventBroadcaster> broadcaster;
    std::unique_ptr<PlatformServices> platformServices;
    std::unique_ptr<BackKeyHandler> backKeyHandler;
    std::unique_ptr<AndroidAdBridge> androidAdBridge;

private:
    friend class StageHolder;
    void bind(eng::Runtime& runtime, eng::DisplayContainer& stage);
};

class StageHolder {
public:
    // Binds the porting layer to this stage and its runtime (a fresh run for a new runtime).
    static void registerStage(eng::Runtime& runtime, eng::DisplayContainer& stage);
    // The registered stage and its runtime, or null.
    static eng::DisplayContainer* stage();
    static eng::Runtime* runtime();
};

}  // namespace game
