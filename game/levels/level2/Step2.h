// Level 2, laying the table. Quoby rocks on her horse while the player takes the dirty cloth off,
// lays and smooths the clean one, lays her place item by item, puts the family's cutlery on the
// table, brings six dishes in the order she asks for them and lifts her to her chair. The clock,
// score and end come from Step, the carrying from CarryLevel; the scene's clips (Step2Clips) move
// the course on from their frame actions.
#pragma once

#include <string>
#include <vector>

#include "game/levels/Carry.h"

namespace game {

class Step2 : public CarryLevel {
public:
    Step2(eng::Runtime& runtime, const eng::ClipClass* cls);
    static const CueSounds& cues();

    // Level 2's own operations.
    void getOrder();
    void checkComplete();
    void showHint(const std::string& demand);
    void showClue();
    void enablePick(const std::string& demand);
    void actHint();
    void outlineWhileWanted();
    void babyReaction();
    void onMove(eng::Event& event) override;
    void mouseOverText(eng::Event& event);

    void describe(eng::Json& out) const override;

    // Level fields.
    bool busy = true;
    int orderTime = 0;
    std::vector<std::string> foodArray;
    int totalToyCount = 0;
    eng::ObjectPtr alphaMC;     // the place on the table of the thing carried
    std::string pickItem;
    bool handShown = false;
    bool showBubble = false;
    int hintCount = 0;
    int playCount = 0, clapCount = 0, moveCount = 0;
    std::string strng;
    std::string currentBaby = "quoby";
    std::string prevOrd;

protected:
    void setInitState() override;
    void orderCountdowns() override;
    void idleReactions() override;
    void tailSteps() override;
    bool dropRules(eng::Event& event) override;
    bool specialPickUp() override;
    void clickActivity(const std::string& pressed) override;
    void afterPickUp() override;
    void afterReturn(eng::DisplayObject& home) override;
    eng::ObjectPtr homeNamed(const std::string& thing) const override;
    void takenState(eng::DisplayObject& home) override;
    void backState(eng::DisplayObject& home) override;
    void wrongDropPenalty() override;
    eng::Clip* reactingBaby() const override { return placedClip("horse"); }

private:
    eng::Clip* trolleyItem(const std::string& thing) const;
    bool trolleyShows(const char* item, const char* label) const;
    std::string asked() const;
    bool ready(const std::string& demand) const;
    // The next demand, its bubble 8 ticks from now.
    void askLater(const std::string& demand);
    // A demand met: the bubble goes and Quoby calms down.
    void demandMet();
    void setItemInput(const std::string& item, bool on);

    // The drop rules, one a carried copy (her place's items share one, the dishes another), and
    // what they share: Quoby calmed on her horse, the thing shown laid in its place.
    bool dropDirtyCloth();
    bool dropCleanCloth();
    bool dropPlaceItem();
    bool dropDish();
    bool dropBunch();
    bool dropBaby();
    void calmed();
    void laidInPlace();
};

}  // namespace game
