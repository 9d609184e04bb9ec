// Off iOS: the Back key asks whether to quit, the Home key and leaving the application mute the
// game and stand it still, and coming back restores it.
#pragma once

#include <memory>
#include <optional>

#include "engine/runtime.h"
#include "game/porting/GlobalEvent.h"

namespace game {

class PortingRun;

class BackKeyHandler {
public:
    static constexpr double kMinFrameRate = 0.0000001;

    // The one handler of this run, made at first use; it then follows the application's
    // deactivate and activate notices.
    static BackKeyHandler& getIns();
    static BackKeyHandler& in(PortingRun& run);
    // Fails with "BackKeyHandler ins exists already" while the handler exists.
    BackKeyHandler();
    BackKeyHandler(const BackKeyHandler&) = delete;
    BackKeyHandler& operator=(const BackKeyHandler&) = delete;

    // Keys and the quit subscription; only the first call does anything.
    void init();
    void bgMode();
    void frontMode();
    void quitGame(const GlobalEvent& event);

    bool gamePaused = false;
    // The frame rate measured at init; none before it.
    std::optional<double> targetFrameRate;
    double minFrameRate = kMinFrameRate;
    eng::DisplayContainer* stage = nullptr;
    bool initialised = false;
    double soundLevel = 1;
    // How often each registration was made, so that repeating one shows.
    int keyListeners = 0, exitListeners = 0;
    bool retrying = false;

private:
    explicit BackKeyHandler(PortingRun& run);
    void onKey(eng::Key key);
    void onExiting();
    void requestExit();
    void setGlobalVolume(double volume);

    PortingRun* run_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game
