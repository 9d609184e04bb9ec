// An event on the porting layer's bus: a name and a free payload.
#pragma once

#include <any>
#include <string>

namespace game {

struct GlobalEvent {
    static constexpr const char* QUIT = "QUIT";
    static constexpr const char* GAME_PAUSED = "game_paused";

    explicit GlobalEvent(std::string name, std::any payload = {}) : type(std::move(name)), data(std::move(payload)) {}
    std::string type;
    std::any data;
};

}  // namespace game
