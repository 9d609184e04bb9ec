// Carrying things by two presses, shared by the four levels: the first press picks up the drag
// copy ("D" + the thing's name), the second drops it. A drop no rule accepts flies a copy with a
// home back and counts against the waiting children; a copy without a home stays on the pointer.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "game/levels/FrameActions.h"
#include "game/levels/Step.h"

namespace game {

class CarryLevel : public Step {
public:
    static constexpr double kReturnSeconds = 0.4;

    using Step::Step;

    // The two return tweens (x and y), running together; only the x one reports its end.
    std::shared_ptr<eng::Tween> t1, t2;

    bool returning() const { return t1 && !t1->finished; }
    // Picks up the copy for the name in `str` (the level's special pick-ups first).
    void attachDragObject();
    // A wrong drop: the copy flies home and the penalty is paid.
    void setTweenValue();
    // The flight home is over.
    void onMotionFinish();

    // One tick of an order countdown: true on the tick it runs out (it then stands at -1).
    static bool orderDue(int& orderTime);
    // A list of names as the state report gives it.
    static eng::Json listOf(const std::vector<std::string>& names);
    // A whole number from m to m + n - 1, from the seeded source.
    int randomWait(int n, int m);
    // Takes one entry out of `list` at a seeded random place; empty when the list is.
    std::string takeRandom(std::vector<std::string>& list);

    void describe(eng::Json& out) const override;
    // The lift shadow follows the carried copy at every tick and pointer move.
    void onEnter(eng::Event& event) override;
    void onMove(eng::Event& event) override;

protected:
    // First thing of a level's set-up: the return tweens stand idle.
    void makeReturnTweens();

    // The pointer-down handler after the shell's buttons.
    void afterButtons(eng::Event& event) override;

    // Hooks for a level's own rules.
    virtual bool dropRules(eng::Event&) { return false; }     // true: a rule took the drop
    virtual bool specialPickUp() { return false; }            // true: it set the carry itself
    // The taps on the level's characters (a level without any has none).
    virtual void clickActivity(const std::string&) {}
    // Where a thing lies when it is not carried (a placed object of its name, unless the level
    // keeps its things elsewhere).
    virtual eng::ObjectPtr homeNamed(const std::string& thing) const { return find(thing); }
    virtual eng::Point homePosition(const eng::DisplayObject& home) const;
    // How a thing's home looks while its copy is carried, and once the copy is back.
    virtual void takenState(eng::DisplayObject& home) = 0;
    virtual void backState(eng::DisplayObject& home) = 0;
    virtual void afterPickUp() {}
    virtual void afterReturn(eng::DisplayObject&) {}
    // The waiting children pay for a wrong drop.
    virtual void wrongDropPenalty() = 0;
    // The baby clip that reacts now.
    virtual eng::Clip* reactingBaby() const { return placedClip("quoby"); }
    // A baby with a demand of hers waiting steps her mood; the bar pays when she was in one.
    void askedBabyPays();

    // Takes `copy` on the pointer: shown, dragged, above everything, no input of its own.
    void carry(const eng::ObjectPtr& copy, const eng::ObjectPtr& home);
    // Moves the bar by `frames` (negative: down), within its frames.
    void moveBar(int frames);

    // Whether a copy overlaps a placed object (boxes in stage space, hidden ones included).
    static bool overlaps(const eng::ObjectPtr& a, const eng::ObjectPtr& b);
    // Whether the pointer lies inside an object's box.
    bool pointerInside(const eng::ObjectPtr& object) const;

    // The copy carried now is this one.
    bool carrying(const char* copy) const { return dragObject && dragObject->name == copy; }
    // An accepted drop: the carry ends and the player scores.
    void accept();

    // A picked-up copy pops: it grows a little and settles back to its size in a few ticks.
    void pop(const eng::ObjectPtr& copy);
    // The pop is over at once (before a drop is judged, so that no rule sees it).
    void settlePop();
    // A refused or locked thing shakes briefly, about its own angle.
    void shake(const eng::ObjectPtr& thing);

private:
    void followLift();
    eng::ObjectPtr liftShadow_;
    std::shared_ptr<eng::Tween> popX_, popY_;
    eng::ObjectPtr popped_;
    double popScaleX_ = 1, popScaleY_ = 1;
    void shakeSwing(const std::weak_ptr<eng::DisplayObject>& thing, size_t swing);
    // What shakes now, and its angle at rest.
    std::map<std::weak_ptr<eng::DisplayObject>, double, std::owner_less<std::weak_ptr<eng::DisplayObject>>> shakes_;
};

// A level's drop rules as a table, in the order the rules are listed: the carried copy's rule
// decides (true: it took the drop); a copy without a row takes no drop.
template <class Level>
struct DropRule {
    const char* copy;
    bool (Level::*rule)();
};
template <class Level, std::size_t N>
bool dropByRule(Level& level, const eng::DisplayObject& copy, const DropRule<Level> (&rules)[N]) {
    for (const DropRule<Level>& r : rules)
        if (copy.name == r.copy) return (level.*r.rule)();
    return false;
}

// One step of a child's mood after a wrong drop: normal or watch to tense, tense to sobbing,
// sobbing to cry (a child without a cry stays sobbing; a crying one stays crying), each with its
// voice. Returns whether the child was in one of those moods, which is when the bar pays.
struct MoodSteps {
    const char* tense = "tense";
    const char* sobbing = "sobbing";
    const char* cry = "cry";    // null: the child never cries
};
bool penaltyStep(Step& level, eng::Clip& child, const MoodSteps& steps);

}  // namespace game
