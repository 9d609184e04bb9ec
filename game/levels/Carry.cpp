/*
 * Runs a carry from pick-up to drop. A press reaches afterButtons, which first offers a held copy
 * to the level's dropRules, then sends a refused one home through setTweenValue, and may end in a
 * new pick-up through attachDragObject. dragObject and targetObject hold the copy and its home
 * throughout, and still being set after the rules is what marks a drop as refused. While t1 runs,
 * presses are ignored until onMotionFinish restores the home and ends the carry. The pop, shake
 * and lift shadow are effects laid over this and keep their own state.
 */
#include "game/levels/Carry.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include "game/levels/Hints.h"

namespace game {
namespace {

bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

}  // namespace

// A mood outside the four returns false and changes nothing. With a null cry, a sobbing child
// still returns true but keeps her mood and makes no sound, while one already on "cry" returns
// false.
bool penaltyStep(Step& level, eng::Clip& child, const MoodSteps& steps) {
    const std::string mood = child.currentLabel();
    if (mood == "normal" || mood == "watch") {
        child.gotoAndStop("tense");
        level.playEffects(steps.tense);
        return true;
    }
    if (mood == "tense") {
        child.gotoAndStop("sobbing");
        level.playEffects(steps.sobbing);
        return true;
    }
    if (mood == "sobbing") {
        if (steps.cry) {
            child.gotoAndStop("cry");
            level.playEffects(steps.cry);
        }
        return true;
    }
    return mood == "cry" && steps.cry;
}

void CarryLevel::makeReturnTweens() {
    // Nothing flies until a wrong drop aims the tweens.
    t1.reset();
    t2.reset();
}

void CarryLevel::afterButtons(eng::Event& event) {
    if (returning()) return;
    settlePop();
    if (dragObject) dropRules(event);
    // The result of dropRules is not read here: a rule that takes the drop has to clear dragObject
    // or targetObject, or the copy flies home as refused.
    if (dragObject && targetObject) setTweenValue();
    // A press on one of these can still drop a carried copy, since the rules have run by now; it
    // just goes no further, to the characters or a new pick-up.
    if (str.find("instance") != std::string::npos ||
        isOneOf(str, {"hint", "scoreText", "txtTime", "gameBar"}) || str == values.moreGamesName)
        return;
    clickActivity(str);
    // Looked up after clickActivity, so a hand that the tap has just hidden starts no pick-up.
    auto hand = placed("bighand");
    if (!dragObject && hand && hand->visible && !isClickable) attachDragObject();
}

// Gives the place in the level's own coordinates, which the return tweens need. A home without a
// parent is taken to be in them already.
eng::Point CarryLevel::homePosition(const eng::DisplayObject& home) const {
    if (home.parent() == this || !home.parent()) return {home.x, home.y};
    return home.parent()->localToLocal({home.x, home.y}, *this);
}

void CarryLevel::carry(const eng::ObjectPtr& copy, const eng::ObjectPtr& home) {
    dragObject = copy;
    targetObject = home;
    if (!copy) return;
    copy->visible = true;
    setInput(*copy, false, false);
    copy->hitThrough = true;   // the drop names what lies under the carried thing
    // Raised to the top before followLift runs, which then slips the shadow in directly beneath. A
    // copy under another parent keeps its depth and gets no shadow.
    if (copy->parent() == this) setChildIndex(copy.get(), numChildren() - 1);
    runtime().startDrag(copy);
    pop(copy);
    followLift();
}

// An earlier pop is settled first, so the scale recorded as the resting one is never a swollen
// one. A copy at scale 0.5 jumps to 0.55 and shrinks back to 0.5.
void CarryLevel::pop(const eng::ObjectPtr& copy) {
    settlePop();
    if (!copy) return;
    constexpr double kGrow = 1.1, kSeconds = 0.08;   // two ticks: a pop, not a change of size
    popped_ = copy;
    popScaleX_ = copy->scaleX;
    popScaleY_ = copy->scaleY;
    popX_ = runtime().tween(copy, eng::TweenProperty::ScaleX, popScaleX_ * kGrow, popScaleX_, kSeconds);
    popY_ = runtime().tween(copy, eng::TweenProperty::ScaleY, popScaleY_ * kGrow, popScaleY_, kSeconds);
}

// The tweens stop before the scale is written, or they could write over it. popped_ stays set
// after the tweens end by themselves, so the next call writes the resting scale once more; further
// calls do nothing.
void CarryLevel::settlePop() {
    if (!popped_) return;
    if (popX_) popX_->stop();
    if (popY_) popY_->stop();
    popped_->scaleX = popScaleX_;
    popped_->scaleY = popScaleY_;
    popped_.reset();
    popX_.reset();
    popY_.reset();
}

// The entry in shakes_ keeps the resting angle. Without the check, a second shake in mid-swing
// would record a tilted angle as the rest.
void CarryLevel::shake(const eng::ObjectPtr& thing) {
    if (!thing || shakes_.count(thing)) return;   // shaking already: it ends where it began
    shakes_[thing] = thing->rotation;
    shakeSwing(thing, 0);
}

// Each swing's end starts the next, measured from the resting angle: a thing at rest at 10 goes to
// 18, 3, 15, 7 and 10. The call with swing 5 then removes the entry, which lets the thing shake
// again.
void CarryLevel::shakeSwing(const std::weak_ptr<eng::DisplayObject>& thing, size_t swing) {
    // Swings about its angle, each shorter, ending where it began.
    static constexpr double kSwings[] = {8, -7, 5, -3, 0};
    constexpr double kSwingSeconds = 0.04;   // a tick each
    auto o = thing.lock();
    auto base = shakes_.find(thing);
    if (!o || base == shakes_.end()) return;
    if (swing >= std::size(kSwings)) {
        shakes_.erase(base);
        return;
    }
    // Held weakly, so a swing that ends after the level is gone does nothing.
    std::weak_ptr<DisplayObject> self = shared_from_this();
    runtime().tween(o, eng::TweenProperty::Rotation, o->rotation, base->second + kSwings[swing], kSwingSeconds,
                    [self, thing, swing] {
                        if (auto level = self.lock()) static_cast<CarryLevel&>(*level).shakeSwing(thing, swing + 1);
                    });
}

void CarryLevel::onEnter(eng::Event& event) {
    Step::onEnter(event);
    followLift();
}

void CarryLevel::onMove(eng::Event& event) {
    Step::onMove(event);
    followLift();
}

// Under a finger the copy sits where the thing lay, so a soft shadow under it shows the pick-up.
// It is the copy's sibling, never its child: no overlap test sees it, and presses go through it.
void CarryLevel::followLift() {
    const eng::DisplayObject* copy = dragObject.get();
    // The shadow is hidden, not removed, and serves again at the next carry.
    if (!copy || !copy->visible || copy->parent() != this) {
        if (liftShadow_) liftShadow_->visible = false;
        return;
    }
    if (!liftShadow_) {
        const eng::Drawing* soft = runtime().library().findDrawing("shell/common#lift_shadow");
        if (!soft) return;
        liftShadow_ = std::make_shared<eng::Shape>(runtime(), soft);
        liftShadow_->name = "liftShadow";
        setInput(*liftShadow_, false, false);
        liftShadow_->hitThrough = true;
    }
    if (liftShadow_->parent() != this) addChild(liftShadow_);
    eng::Rect b = copy->getBounds();
    // The middle of the copy's lower edge, brought from stage to level coordinates.
    eng::Point foot = globalToLocal({b.x + b.w / 2, b.y + b.h});
    // A copy 60 wide gives 66, so scaleX is 0.825 and scaleY 0.66; the limits keep tiny and huge
    // copies from getting a speck or a slab.
    const double wide = std::clamp(b.w * 1.1, 44.0, 170.0);
    liftShadow_->x = foot.x + 6;
    liftShadow_->y = foot.y + 10;
    liftShadow_->scaleX = wide / 80;
    liftShadow_->scaleY = wide / 100;
    liftShadow_->visible = true;
    // Taking the shadow out shifts what lies above it down by one. With the shadow at 2 and the
    // copy at 5 it goes to 4; with the shadow at 7 it goes to 5 and pushes the copy up to 6.
    int shadow = getChildIndex(liftShadow_.get()), above = getChildIndex(copy);
    setChildIndex(liftShadow_.get(), shadow < above ? above - 1 : above);   // right under the copy
}

// For "Cup" in `str` the copy is "DCup". A special pick-up returns before the hand is hidden and
// before takenState and afterPickUp, so it must do what it needs of these itself. Without a copy
// the hand stays up.
void CarryLevel::attachDragObject() {
    if (specialPickUp()) return;
    dragObject = find("D" + str);
    targetObject = homeNamed(str);
    if (!dragObject) return;
    hide("bighand");
    carry(dragObject, targetObject);
    if (targetObject) takenState(*targetObject);
    afterPickUp();
}

void CarryLevel::setTweenValue() {
    if (!dragObject || !targetObject) return;
    // The drag ends first, or the pointer and the tweens would both move the copy.
    if (runtime().dragged() == dragObject) runtime().stopDrag();
    eng::Point from = globalToLocal(runtime().pointer());
    eng::Point to = homePosition(*targetObject);
    std::weak_ptr<DisplayObject> self = shared_from_this();
    // Only this tween carries the callback, so the home is restored once; both run for the same
    // time.
    t1 = runtime().tween(dragObject, eng::TweenProperty::X, from.x, to.x, kReturnSeconds, [self] {
        if (auto level = self.lock()) static_cast<CarryLevel&>(*level).onMotionFinish();
    });
    t2 = runtime().tween(dragObject, eng::TweenProperty::Y, from.y, to.y, kReturnSeconds);
    // The five swings take 0.2 seconds, within the 0.4 of the flight.
    shake(dragObject);
    playEffects("drop");
    responseTime = 0;
    wrongDropPenalty();
}

// The local `home` keeps the object alive after targetObject is cleared. backState and afterReturn
// come after the input and visibility are switched on, so the level's own look for the home has
// the last word.
void CarryLevel::onMotionFinish() {
    auto home = targetObject;
    if (!home) return;
    setInput(*home, true, true);
    home->visible = true;
    backState(*home);
    afterReturn(*home);
    targetObject.reset();
    removeDragObject();
}

void CarryLevel::askedBabyPays() {
    eng::Clip* baby = reactingBaby();
    // penaltyStep changes the mood as it answers, so it stands last: with no demand waiting the
    // baby is left as she is.
    if (quobyHintCalled && baby && penaltyStep(*this, *baby, MoodSteps{})) moveBar(-2);
}

void CarryLevel::moveBar(int frames) {
    auto* bar = placedClip("gameBar");
    if (!bar) return;
    // Frames count from 1, so a bar on frame 2 moved by -2 stops at 1.
    bar->gotoAndStop(std::clamp(bar->currentFrame() + frames, 1, bar->totalFrames()));
}

// A null on either side counts as no overlap, so a lookup that found nothing can be passed
// straight in.
bool CarryLevel::overlaps(const eng::ObjectPtr& a, const eng::ObjectPtr& b) {
    return a && b && a->hitTestObject(*b);
}

bool CarryLevel::pointerInside(const eng::ObjectPtr& object) const {
    if (!object) return false;
    eng::Point p = runtime().pointer();
    return object->hitTestPoint(p.x, p.y);
}

// A countdown set to 2 gives false, false, then true on the third call, and false from then on
// because -1 means spent.
bool CarryLevel::orderDue(int& orderTime) {
    if (orderTime > 0) {
        --orderTime;
        return false;
    }
    if (orderTime != 0) return false;
    orderTime = -1;
    return true;
}

eng::Json CarryLevel::listOf(const std::vector<std::string>& names) {
    eng::Json list = eng::Json::array();
    for (const auto& n : names) list.push(n);
    return list;
}

int CarryLevel::randomWait(int n, int m) { return static_cast<int>(std::floor(runtime().random() * n)) + m; }

std::string CarryLevel::takeRandom(std::vector<std::string>& list) {
    if (list.empty()) return {};
    auto index = static_cast<size_t>(std::floor(runtime().random() * static_cast<double>(list.size())));
    // Keeps the index inside the list even if the random number were to reach 1: with four
    // entries, 4 becomes 3.
    index = std::min(index, list.size() - 1);
    std::string taken = list[index];
    list.erase(list.begin() + static_cast<long>(index));
    return taken;
}

void CarryLevel::accept() {
    removeDragObject();
    updateScoreBar();
}

void CarryLevel::describe(eng::Json& out) const {
    Step::describe(out);
    out.set("t1Playing", returning());
    out.set("t2Playing", t2 && !t2->finished);
}

}  // namespace game
