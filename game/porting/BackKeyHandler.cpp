#include "game/porting/BackKeyHandler.h"

#include <stdexcept>

#include "game/porting/EventBroadcaster.h"
#include "game/porting/PlatformServices.h"
#include "game/porting/StageHolder.h"

namespace game {

BackKeyHandler& BackKeyHandler::getIns() { return in(PortingRun::current()); }

BackKeyHandler& BackKeyHandler::in(PortingRun& run) {
    if (!run.backKeyHandler) run.backKeyHandler.reset(new BackKeyHandler(run));
    return *run.backKeyHandler;
}

BackKeyHandler::BackKeyHandler() : BackKeyHandler(PortingRun::current()) {}

BackKeyHandler::BackKeyHandler(PortingRun& run) : run_(&run) {
    if (run.backKeyHandler) throw std::logic_error("BackKeyHandler ins exists already");
    eng::Runtime& rt = run.needRuntime();
    std::weak_ptr<int> alive = alive_;
    rt.onAppEvent(eng::Runtime::AppEvent::Deactivate, [this, alive] {
        if (!alive.expired()) bgMode();
    });
    rt.onAppEvent(eng::Runtime::AppEvent::Activate, [this, alive] {
        if (!alive.expired()) frontMode();
    });
}

void BackKeyHandler::init() {
    if (initialised) return;
    eng::Runtime& rt = run_->needRuntime();
    stage = run_->stage ? run_->stage : &rt.stage();
    targetFrameRate = rt.frameRate();
    std::weak_ptr<int> alive = alive_;
    // On the stage, where every key-down ends up; the event goes on unchanged.
    stage->addEventListener(eng::EventType::KeyDown, [this, alive](eng::Event& e) {
        if (!alive.expired()) onKey(e.key);
    });
    ++keyListeners;
    EventBroadcaster::in(*run_).addEventListener(GlobalEvent::QUIT, [this, alive](const GlobalEvent& e) {
        if (!alive.expired()) quitGame(e);
    });
    PlatformServices::in(*run_).log("quit game listener added...");
    initialised = true;
}

void BackKeyHandler::onKey(eng::Key key) {
    if (key == eng::Key::Home) bgMode();
    else if (key == eng::Key::Back) PlatformServices::in(*run_).quitGameDialog();
}

void BackKeyHandler::setGlobalVolume(double volume) {
    soundLevel = volume;
    if (auto* audio = run_->needRuntime().platform().audio) audio->setGlobalVolume(volume);
}

void BackKeyHandler::bgMode() {
    setGlobalVolume(0);
    gamePaused = true;
    EventBroadcaster::in(*run_).dispatchEvent(GlobalEvent(GlobalEvent::GAME_PAUSED));
    run_->needRuntime().setFrameRate(minFrameRate);
}

void BackKeyHandler::frontMode() {
    setGlobalVolume(1);
    gamePaused = false;
    // Before init there is no measured rate to go back to; the rate stays as it is.
    if (targetFrameRate) run_->needRuntime().setFrameRate(*targetFrameRate);
}

void BackKeyHandler::quitGame(const GlobalEvent&) {
    eng::Runtime& rt = run_->needRuntime();
    // One exiting listener, however often the player confirms.
    if (exitListeners == 0) {
        std::weak_ptr<int> alive = alive_;
        rt.onAppEvent(eng::Runtime::AppEvent::Exiting, [this, alive] {
            if (!alive.expired()) onExiting();
        });
        ++exitListeners;
    }
    PlatformServices::in(*run_).log("quitGame executed...");
    requestExit();
}

void BackKeyHandler::onExiting() {
    // The engine's exiting notice cannot be held back; what is left is asking again every
    // 100 ms. One such timer: each request may bring another notice, and a timer per notice
    // would multiply without end.
    if (retrying) return;
    retrying = true;
    std::weak_ptr<int> alive = alive_;
    run_->needRuntime().setInterval(100, [this, alive] {
        if (!alive.expired()) requestExit();
    });
}

void BackKeyHandler::requestExit() {
    run_->calls.add("app", "requestExit");
    if (auto* app = run_->needRuntime().platform().app) app->requestExit();
}

}  // namespace game
