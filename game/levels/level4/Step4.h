// Level 4, clearing the table. The shared clock, score, goal and end come from Step, the carrying
// from CarryLevel; the course is carried by the scene's clips (Step4Clips), whose frame actions call
// back into the fields and operations below.
#pragma once

#include <string>
#include <vector>

#include "game/levels/Carry.h"

namespace game {

class Step4 : public CarryLevel {
public:
    Step4(eng::Runtime& runtime, const eng::ClipClass* cls);
    static const CueSounds& cues();

    // Level 4's own operations, for its clips.
    void getOrder();
    void checkComplete();
    void showHint(const std::string& demand);
    void actHint();
    void setVisibility();
    void babyReaction();
    // A new delay before the next food order: 20 to 29 ticks.
    int newOrderDelay() { return randomWait(10, 20); }

    void describe(eng::Json& out) const override;

    // Level fields.
    int orderTime = 0;
    bool busy = true;
    int totalToyCount = 0;
    std::vector<std::string> foodArray;
    std::string currentDemand;
    int hintCount = 0;
    bool starthint = false;
    int laughCount = 0, clapCount = 0, jumpCount = 0;

protected:
    void setInitState() override;
    void orderCountdowns() override;
    void idleReactions() override { babyReaction(); }
    void tailSteps() override;
    bool dropRules(eng::Event& event) override;
    bool specialPickUp() override;
    void afterReturn(eng::DisplayObject& home) override;
    void takenState(eng::DisplayObject& home) override;
    void backState(eng::DisplayObject& home) override;
    void wrongDropPenalty() override;
};

}  // namespace game
