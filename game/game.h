// The game as the front ends and tools see it: how to start it, and what it shows of itself to the
// simulator's reports. Nothing here knows a platform.
#pragma once

#include <memory>
#include <string>

#include "engine/json.h"
#include "engine/runtime.h"
#include "game/shell/ScreenKind.h"

namespace game {

class SoundController;

class GameView {
public:
    virtual ~GameView() = default;
    virtual ScreenKind shown() const = 0;
    // "welcome", "instruction", "credits", "tutorial", "level", "youwin", "youlose" (or "" before the title).
    std::string screenName() const { return game::screenName(shown()); }
    virtual eng::ObjectPtr document() const = 0;
    virtual eng::ObjectPtr screen() const = 0;      // the screen now shown (the level host's level while playing)
    virtual eng::ObjectPtr level() const = 0;       // the Step being played, or null
    virtual eng::ObjectPtr pauseOverlay() const = 0;
    virtual bool pauseShown() const = 0;
    // Every game-state field by its name, and "level": the level's fields by their names, or null.
    virtual void describeState(eng::Json& out) const = 0;
    // Every field of the porting layer's objects, and the calls made to its services.
    virtual void describePorting(eng::Json& out) const = 0;
    virtual std::string portingStatus() const = 0;
    virtual SoundController* soundController() const = 0;
};

// Binds the game's frame actions and clip factories; before the art library is set.
void registerGame(eng::Runtime& runtime);
// Puts the document on the stage and starts the game.
std::unique_ptr<GameView> startGame(eng::Runtime& runtime);

}  // namespace game
