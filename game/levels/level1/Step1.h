// Level 1, the playroom before dinner. The shared clock, score, goal and end come from Step, the
// carrying from CarryLevel; the course itself is carried by the scene's clips (Step1Clips), whose
// frame actions call back into the fields and operations below.
#pragma once

#include <string>
#include <vector>

#include "game/levels/Carry.h"

namespace game {

class Step1 : public CarryLevel {
public:
    Step1(eng::Runtime& runtime, const eng::ClipClass* cls);
    static const CueSounds& cues();

    // Level 1's own operations.
    void getOrder();
    void getOrder1();
    void checkComplete();
    void clickActivity(const std::string& pressed) override;
    void showHint(const std::string& demand);
    void actHint();
    void babyReaction();
    void girlReaction();
    void boyReaction();

    void describe(eng::Json& out) const override;

    // Level fields.
    bool busy = true;
    bool busy1 = true;
    int orderTime = 0;
    std::vector<std::string> orderArray;
    std::vector<std::string> orderArray1;
    std::string currentDemand, prevOrd;
    int askhintCount = 0;
    int beatCount = 0, lollyCount = 0, cookieCount = 0, cuckooCount = 0, hurrayCount = 0, byeCount = 0,
        laughCount = 0, clapCount = 0;
    int totalToyCount = 0;
    bool spoonGiven = false;   // her tray spoon is gone once she has it
    int girlresponseTime = 0, boyresponseTime = 0;
    std::string currentBaby = "quoby";

protected:
    void setInitState() override;
    void spoonStep() override;
    void orderCountdowns() override;
    void idleReactions() override;
    void tailSteps() override;
    bool dropRules(eng::Event& event) override;
    bool specialPickUp() override;
    void afterPickUp() override;
    void afterReturn(eng::DisplayObject& home) override;
    void takenState(eng::DisplayObject& home) override;
    void backState(eng::DisplayObject& home) override;
    void wrongDropPenalty() override;
    eng::Clip* reactingBaby() const override { return placedClip(currentBaby); }

private:
    // The drop rules, one a carried copy.
    bool dropSpoon();
    bool dropLolly();
    bool dropCookie();
    bool dropGirl();
    bool dropBoy();
    bool friendOut(const char* out, const char* walk, const char* other, const char* otherHand);
    bool dropBaby();
    bool dropToy();
};

}  // namespace game
