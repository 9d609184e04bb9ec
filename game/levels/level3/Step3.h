// Level 3, the meal. The shared clock, score, goal and end come from Step, the carrying from
// CarryLevel. The meal goes in one fixed order: the drops and taps here start each step, and the
// animations (Step3Clips), at their key frames, call back into the fields and operations below to
// announce the next one.
#pragma once

#include <string>

#include "game/levels/Carry.h"

namespace game {

class Step3 : public CarryLevel {
public:
    Step3(eng::Runtime& runtime, const eng::ClipClass* cls);
    static const CueSounds& cues();

    void onMove(eng::Event& event) override;

    // Mom's dialogue moves on by what her bubble shows.
    void NextAction();
    // Quoby's and mom's bubbles: the demand, and the item it unlocks.
    void showHint(const std::string& content);
    void showMHint(const std::string& content);
    void actHint();
    // Mom says the line of her bubble's content.
    void MomSound();
    void babyReaction();
    void clickActivity(const std::string& pressed) override;

    void describe(eng::Json& out) const override;

    // Level fields.
    int hintCount = 0;
    bool starthint = false;
    bool showbubble = false;
    bool callYeah = false;
    bool momHintCalled = false;
    std::string currentBaby = "quoby";
    int givespoonCount = 0;
    int eatCount = 0;
    int laughCount = 0, clapCount = 0, drinkCount = 0, moveCount = 0;
    std::string pickItem, MpickItem;
    std::string strng;

    // A delayed bubble of Quoby's: the content now, the bubble 8 ticks later.
    void askLater(const std::string& content);
    // Mom asks for something (her bubble at once).
    void momAsksFor(const std::string& content);
    // Mom goes on eating from where her eating loops.
    void momEatsOn();

protected:
    void setInitState() override;
    void idleReactions() override { babyReaction(); }
    void tailSteps() override;
    bool dropRules(eng::Event& event) override;
    bool specialPickUp() override;
    void afterReturn(eng::DisplayObject& home) override;
    void takenState(eng::DisplayObject& home) override;
    void backState(eng::DisplayObject& home) override;
    void wrongDropPenalty() override;
    eng::Clip* reactingBaby() const override { return placedClip(currentBaby); }

private:
    bool quobyAsks(const char* content) const;   // Quoby's bubble complete with that content
    bool momAsks(const char* content) const;     // mom's likewise
    bool onQuoby() const;
    bool onMom() const;
    void pickUp(const eng::ObjectPtr& copy, const eng::ObjectPtr& home);

    // The drop rules, one a carried copy, and what they share: a demand of Quoby's or of mom's
    // met (the bubble goes, the wait is over), the copy's home, Quoby's bubble as it stood before
    // she was lifted (hidden since), a bowl set on its plate, a dish served onto her plate.
    bool dropSoupspoon2();
    bool dropSoupspoon1();
    bool dropNapkin1();
    bool dropNapkin2();
    bool dropBowl1();
    bool dropBowl2();
    bool dropVegsoup();
    bool dropTbspoon2();
    bool dropFish();
    bool dropChicken();
    bool dropDinfork2();
    bool dropDinfork1();
    bool dropDinknife1();
    bool dropDinknife2();
    bool dropRice();
    bool dropBaby();
    bool dropWater();
    bool dropGlass2();
    bool dropCake();
    bool dropDesknife2();
    bool dropDesfork2();
    void quobysDemandMet();
    void momsDemandMet();
    bool takenFrom(const char* home) const;
    bool quobyAskedBeforeLift(const char* content) const;
    void putOnPlate(const char* bowl);
    void dishOnPlate(const char* dish);

    // The taps on Quoby and mom, by the pointing hand's frame.
    void tapQuobyPrays();
    void tapQuobyLaysForkDown();
    void tapQuobyCuts();
    void tapQuobyWipesFace();
    void tapMomEatsSoup();
    void tapMomCutsFish();
    void tapMomWipesFace();
    void unlock(std::string& slot, const char* item);
    void indications();
};

}  // namespace game
