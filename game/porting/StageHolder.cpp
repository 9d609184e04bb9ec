#include "game/porting/StageHolder.h"

#include <stdexcept>

#include "game/porting/AndroidAdBridge.h"
#include "game/porting/BackKeyHandler.h"
#include "game/porting/EventBroadcaster.h"
#include "game/porting/PlatformServices.h"
#include "game/porting/RecordingServices.h"

namespace game {
namespace {

// The current run. Runs with a runtime are owned by that runtime (see bind); a bare run is owned
// here until a stage is registered.
std::weak_ptr<PortingRun> g_current;
std::shared_ptr<PortingRun> g_bare;

}  // namespace

PortingRun::PortingRun() = default;
PortingRun::~PortingRun() = default;

PortingRun& PortingRun::current() {
    if (auto run = g_current.lock()) return *run;
    g_bare = std::make_shared<PortingRun>();
    g_current = g_bare;
    return *g_bare;
}

eng::Runtime& PortingRun::needRuntime() const {
    if (!runtime) throw std::logic_error("the porting layer has no stage: register one with StageHolder first");
    return *runtime;
}

void PortingRun::bind(eng::Runtime& rt, eng::DisplayContainer& st) {
    runtime = &rt;
    stage = &st;
    const eng::Platform& p = rt.platform();
    adMediation = std::make_unique<RecordingAdMediation>(calls, p.system ? p.system->systemString() : "");
    androidAds = std::make_unique<RecordingAndroidAds>(calls);
    dialogs = std::make_unique<PlatformDialogs>(p.dialogs, calls);
}

std::shared_ptr<ReachabilityMonitor> PortingRun::makeReachability(const std::string& probe) {
    return std::make_shared<PlatformReachability>(needRuntime().platform().network, calls, probe);
}

void StageHolder::registerStage(eng::Runtime& runtime, eng::DisplayContainer& stage) {
    auto run = g_current.lock();
    if (run && run->runtime == &runtime) {
        run->stage = &stage;
        return;
    }
    run = std::make_shared<PortingRun>();
    run->bind(runtime, stage);
    // The runtime keeps the run: its listeners go when it does, and the run with them. The run's
    // objects touch nothing of the runtime on their way out.
    runtime.onAppEvent(eng::Runtime::AppEvent::Exiting, [keep = run] {});
    g_current = run;
    g_bare.reset();
}

eng::DisplayContainer* StageHolder::stage() { return PortingRun::current().stage; }
eng::Runtime* StageHolder::runtime() { return PortingRun::current().runtime; }

}  // namespace game
