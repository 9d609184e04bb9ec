// The level host: makes the level named by `currentLevel`, holds it as its only child and passes
// it the ticks and pointer events it receives (never pointer-up).
#pragma once

#include <memory>
#include <vector>

#include "engine/display.h"

namespace game {

class Step;

class Container : public eng::Clip {
public:
    explicit Container(eng::Runtime& runtime);

    std::shared_ptr<Step> step;

    void init();
    void addListeners();
    void removeListeners();

private:
    struct Forward { eng::EventType type; eng::ListenerId id; };
    std::vector<Forward> forwards_;
};

// Binds Step1 to Step4 to their scenes.
void registerLevels(eng::Runtime& runtime);

}  // namespace game
