/*
 * Handles the overlay that MainClass::pauseGame puts up. init attaches a press and a tick
 * listener, ticks move the hand to the pointer, and the play button resumes the game and takes
 * both listeners off until the next init.
 */
#include "game/shell/PauseScreen.h"

#include "engine/runtime.h"
#include "game/shell/MainClass.h"
#include "game/shell/Settings.h"
#include "game/shell/URLHandler.h"
#include "game/sound/SoundController.h"

namespace game {

void PauseScreen::init() {
    // The ids double as flags, so a repeated pause request does not attach a second pair.
    if (press_ < 0)
        press_ = addEventListener(eng::EventType::MouseDown, [this](eng::Event& e) {
            if (e.target) onPress(e.target->name);
        });
    if (tick_ < 0) tick_ = addEventListener(eng::EventType::Tick, [this](eng::Event&) { onTick(); });
    if (auto hand = getChildByName("bighand")) hand->alpha = runtime().touchInput() ? 0 : 1;
}

void PauseScreen::remove() {
    if (press_ >= 0) removeEventListener(press_);
    if (tick_ >= 0) removeEventListener(tick_);
    press_ = tick_ = -1;
}

void PauseScreen::onTick() {
    auto hand = getChildByName("bighand");
    if (!hand) return;
    eng::Point p = globalToLocal(runtime().pointer());
    hand->x = p.x;
    hand->y = p.y;
    hand->mouseEnabled = false;
    hand->hitThrough = true;
    hand->alpha = runtime().touchInput() ? 0 : 1;   // no glove left behind where a finger tapped
    if (hand->isContainer()) static_cast<eng::DisplayContainer&>(*hand).mouseChildren = false;
}

void PauseScreen::onPress(const std::string& pressed) {
    MainClass* doc = MainClass::of(this);
    if (pressed == "plumKinGames") {
        if (doc) doc->playMoreGames();
    } else if (pressed == "btnLogo") {
        URLHandler::open(runtime(), settings::kFirstPortalFamilyPage);
    } else if (pressed == "btnPlay") {
        if (MainClass::soundController) MainClass::soundController->playSound(SoundController::SOUND_CLICK);
        // unpauseGame takes this overlay off the display but leaves Paused set, so it is cleared
        // here.
        if (MainClass::Paused && MainClass::startPause) {
            if (doc) doc->unpauseGame();
            MainClass::Paused = false;
        }
        remove();
    } else if (pressed == "btnClose") {
        if (doc) {
            // Set first: Cancel clears it in closeGame's callback, and an answer given at once
            // would otherwise be overwritten.
            doc->goingToClose = true;
            doc->closeGame();
        }
    }
}

}  // namespace game
