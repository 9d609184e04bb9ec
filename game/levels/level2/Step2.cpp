/*
 * Runs level 2 as a chain of demands shown in the "hint" bubble: the tablecloth is changed and
 * smoothed, a place is laid item by item and six dishes are served, with the bunch to place and
 * the baby's move to her chair as the goal. A lift sets up the outline and the hand; a drop is
 * matched to its rule, which checks the demand, changes the scene and often sets the next demand.
 * Each tick, tailSteps brings up delayed bubbles and aims the hand. These steps share dragObject,
 * alphaMC, quobyHintCalled and the bubble's inner label.
 */
#include "game/levels/level2/Step2.h"

#include <algorithm>

#include "game/levels/Hints.h"
#include "game/shell/MainClass.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

using S = SoundController;

// The instances its rules and clips name, checked when the level starts.
const char* const kNames[] = {"Dbaby", "Ddirtycloth", "cloth", "horse", "otherset", "quoby", "table1", "tool", "trolly"};

// Building this constant calls Step2::cues() during static initialization and keeps the address it
// returns, so the cue table has to be ready that early and live as long as the program.
const LevelValues kValues{.number = 2, .levelTime = 180, .barPacing = 5, .fillWindow = 22, .completionDelay = 20,
                          .goalClip = "quoby", .goalClearsQuobyHint = true, .linkButtons = true,
                          .moreGamesName = "plumkinGames", .storedTotal = &MainClass::totalScore2,
                          .cues = &Step2::cues(), .names = kNames};

// setInitState switches off pointer input on these areas, so they take no presses or moves meant
// for the things around them.
const char* const kHitAreas[] = {"hitbowl",  "hitspoon",      "hitknife",   "hitfork",    "hitbunch",   "hitplate",
                                 "hitglass", "hitnapkin",     "hitcleancloth", "hitvegsoup", "hitchicken", "hitrice",
                                 "hitfish",  "hitcake",       "hitwater",   "hitsalt",    "hitpuree",   "hitpasta"};
// Each name is "t" plus the name of a thing; afterPickUp builds the same name to find the place,
// so a renamed clip loses its outline.
const char* const kPlaces[] = {"tplate",  "tdinfork", "tdesfork", "tdinknife", "tdesknife", "tsoupspoon",
                               "ttbspoon", "tbowl",   "tglass",   "tnapkin2",  "tvegsoup",  "trice",
                               "tcake",   "tchicken", "tfish",    "twater"};
// One name serves as order, trolley item and bubble label, and with a "D" or "t" in front as
// carried copy and place. The number of entries must agree with the 6 in checkComplete.
const char* const kDishes[] = {"vegsoup", "rice", "cake", "chicken", "fish", "water"};
// The trolley items that wait, untouchable, until their bubble has asked for them.
const char* const kAskedFirst[] = {"dinfork", "desfork", "dinknife", "desknife", "soupspoon", "tbspoon", "bowl"};

template <class List>
bool isOneOf(const std::string& s, const List& list) {
    // The string is compared with each entry by its characters, not by pointer, so names built at
    // run time match too.
    return std::any_of(std::begin(list), std::end(list), [&](const char* n) { return s == n; });
}

// The thing a copy carries: its name without the "D".
std::string thingOf(const eng::ObjectPtr& copy) { return copy && copy->name.size() > 1 ? copy->name.substr(1) : ""; }

}  // namespace

Step2::Step2(eng::Runtime& runtime, const eng::ClipClass* cls) : CarryLevel(runtime, cls, kValues) {}

const CueSounds& Step2::cues() {
    // A local static is built on the first call, so kValues can take its address whatever the
    // order of the other static objects.
    static const CueSounds own = {{"horse", S::SOUND_HORSE}};
    return own;
}

// ---- small readers ----

eng::Clip* Step2::trolleyItem(const std::string& thing) const {
    // The result is a plain pointer to a clip the trolley owns: use it at once and don't store it.
    // It is null when the trolley is absent or has no clip of that name at the moment.
    auto t = placed("trolly");
    if (!t || !t->isContainer()) return nullptr;
    auto item = static_cast<eng::DisplayContainer&>(*t).getChildByName(thing);
    return item && item->isClip() ? static_cast<eng::Clip*>(item.get()) : nullptr;
}

bool Step2::trolleyShows(const char* item, const char* label) const {
    // takenState and backState switch this label, so asking for "visible" tells whether a thing
    // still lies in the trolley or has been lifted out.
    auto* c = trolleyItem(item);
    return c && c->currentLabel() == label;
}

// Reads the bubble's label without asking whether the bubble is up. Callers that need it up add
// shown("hint") or the "end" test, while dropBaby relies on reading it after the bubble has been
// hidden.
std::string Step2::asked() const { return innerLabel(placedClip("hint")); }

bool Step2::ready(const std::string& demand) const { return bubbleReady(placedClip("hint"), demand); }

void Step2::setItemInput(const std::string& item, bool on) {
    if (auto* c = trolleyItem(item)) c->mouseEnabled = on;
}

// Sets the demand now but leaves the bubble to tailSteps, which counts hintCount and shows it when
// due. Call it after demandMet: the other way round, demandMet would clear the quobyHintCalled
// that showHint has just set.
void Step2::askLater(const std::string& demand) {
    showBubble = true;
    hintCount = 0;
    showHint(demand);
}

void Step2::demandMet() {
    hide("hint");
    quobyHintCalled = false;
}

// ---- the things' homes ----

// The things lie in the trolley.
eng::ObjectPtr Step2::homeNamed(const std::string& thing) const {
    auto trolley = placed("trolly");
    return trolley && trolley->isContainer() ? static_cast<eng::DisplayContainer&>(*trolley).getChildByName(thing)
                                             : nullptr;
}

void Step2::takenState(eng::DisplayObject& home) {
    // For the dirty cloth the home is "table1" itself, so there the table clip changes state
    // rather than an item of the trolley.
    if (auto* c = clipOf(&home)) c->gotoAndStop("invisible");
}

void Step2::backState(eng::DisplayObject& home) {
    if (auto* c = clipOf(&home)) c->gotoAndStop("visible");
}

// Once Quoby has been asked for something, a wrong drop costs the bar, her mood or not.
void Step2::wrongDropPenalty() {
    if (!quobyHintCalled) return;
    if (auto* baby = reactingBaby()) penaltyStep(*this, *baby, MoodSteps{});
    moveBar(-2);
}

// ---- set-up ----

void Step2::setInitState() {
    makeReturnTweens();
    for (const char* hit : kHitAreas)
        if (auto o = placed(hit)) o->mouseEnabled = false;
    sendTo("horse", "play");
    playEffects("horse");
    sendTo("quoby", "blank");
    hide("quoby");
    currentBaby = "quoby";
    // The places start hidden; outlineWhileWanted and laidInPlace make them visible later. With
    // input off, a place never takes the press meant for something beneath it.
    for (const char* place : kPlaces)
        if (auto o = placed(place)) {
            o->visible = false;
            o->mouseEnabled = false;
        }
    // Nothing is asked for while she rocks: no bubble, no pointing hand.
    hide("hint");
    setHand(1);
    foodArray.assign(std::begin(kDishes), std::end(kDishes));
}

// ---- per tick ----

void Step2::orderCountdowns() {
    // The countdown is reached only while busy is false. dropDish clears busy and sets a new wait,
    // and getOrder sets busy again, so one dish is asked for at a time.
    if (!busy && orderDue(orderTime) && totalToyCount < 7) getOrder();
}

void Step2::idleReactions() {
    if (shown("hint") || !handOn(1)) babyReaction();
}

void Step2::babyReaction() {
    // Moods play on the "horse" clip, where she sits; "quoby" is the baby at the table, hidden
    // until dropBaby shows her.
    if (auto* horse = placedClip("horse")) idleReaction(*this, *horse, responseTime, IdleMoods{}, quobyHintCalled);
}

void Step2::tailSteps() {
    auto* hint = placedClip("hint");
    // handShown makes this run once an order, when the bubble has reached "end". With "rice" asked
    // for and still in the trolley the hand goes to frame 21. If the rice is already in hand, no
    // frame is set, and afterReturn arms the flag again should it fly home.
    if (hint && hint->visible && hint->currentLabel() == "end" && handShown) {
        handShown = false;
        static const std::pair<const char*, int> dishHands[] = {{"vegsoup", 18}, {"fish", 19},  {"cake", 20},
                                                                {"rice", 21},    {"water", 22}, {"chicken", 23}};
        for (const auto& [dish, frame] : dishHands)
            if (trolleyShows(dish, "visible") && asked() == dish) {
                setHand(frame);
                break;
            }
    }
    // Repeated each tick because the bubble may become ready, or the thing start flying home, long
    // after it was lifted.
    outlineWhileWanted();
    if (delayedBubbleDue(hintCount, showBubble) && hint) {
        hint->visible = true;
        hint->gotoAndPlay(2);
    }
}

// ---- bubbles ----

void Step2::showHint(const std::string& demand) {
    quobyHintCalled = true;
    setInnerLabel(placedClip("hint"), demand);
}

void Step2::showClue() {
    quobyHintCalled = true;
    auto* hint = placedClip("hint");
    if (!hint) return;
    // The next demand is simply the next frame of the inner clip, so the order in which the place
    // is laid is kept in the art, not in this code.
    if (auto inner = hint->getChildByName("hint"); inner && inner->isClip()) static_cast<eng::Clip&>(*inner).nextFrame();
}

void Step2::actHint() {
    // Shown first, because outlineWhileWanted at the end may hide the hand again when the asked
    // thing is already being carried.
    show("hand");
    const std::string a = asked();
    static const std::pair<const char*, int> frames[] = {
        {"h_chair", 4},   {"h_dirtycloth", 6}, {"plate", 7},      {"dinfork", 8}, {"desfork", 9},
        {"dinknife", 10}, {"desknife", 11},    {"soupspoon", 12}, {"tbspoon", 13}, {"bowl", 14},
        {"glass", 15},    {"napkin2", 16}};
    for (const auto& [label, frame] : frames)
        if (a == label) setHand(frame);
    // These two point into the trolley only while the thing lies there. Once it is lifted,
    // afterPickUp has aimed the hand at its destination, which must not be overwritten.
    if (a == "h_cleancloth" && trolleyShows("cleancloth", "visible")) setHand(3);
    if (a == "h_bunch" && trolleyShows("bunch", "visible")) setHand(17);
    // The asked thing already in hand: its outline shows from now on, the hand not at all.
    outlineWhileWanted();
}

// The place's outline shows, and the hand hides, only while a drop there would be taken: its
// bubble is up and the thing is in hand, not flying home. A thing lifted before its bubble is up
// shows no outline and leaves the hand as it was, so its return makes the hand blink nowhere.
void Step2::outlineWhileWanted() {
    if (!dragObject || !targetObject || !alphaMC) return;
    // Full alpha is the mark laidInPlace leaves, against 0.5 for a mere outline. Without this test
    // a thing already laid could be hidden or dimmed again.
    if (alphaMC->visible && alphaMC->alpha >= 1) return;   // laid there for good
    if (returning()) {
        alphaMC->visible = false;
    } else if (ready(thingOf(dragObject))) {
        hide("hand");
        alphaMC->visible = true;
        alphaMC->alpha = 0.5;
    }
}

void Step2::enablePick(const std::string& demand) {
    // Locked items carry the same name as their demand, except the bunch, asked for as "h_bunch".
    // A demand such as "glass" matches neither branch and changes nothing.
    if (isOneOf(demand, kAskedFirst)) {
        setItemInput(demand, true);
        pickItem = demand;
    } else if (demand == "h_bunch") {
        setItemInput("bunch", true);
        pickItem = "bunch";
    }
}

// ---- orders ----

void Step2::getOrder() {
    // busy is set before the empty test, so when no dish is left the countdown stays stopped
    // instead of asking again every tick.
    std::string dish = takeRandom(foodArray);
    busy = true;
    if (dish.empty()) return;
    quobyHintCalled = true;
    // The free function needs its full qualification, since the level's own flag showBubble hides
    // it inside this class.
    if (auto* hint = placedClip("hint")) {
        ::game::showBubble(hint, dish);
        prevOrd = innerLabel(hint);
    }
    show("hand");
    // Arms tailSteps, which picks the frame for this dish once the bubble has fully opened.
    handShown = true;
}

void Step2::checkComplete() {
    ++totalToyCount;
    // The fifth dish only returns her to "normal"; the sixth stops further orders, makes her clap
    // and moves the trolley on a frame.
    if (totalToyCount == 6) {
        busy = true;
        sendTo("horse", "clap");
        playEffects("clap");
        nextFrameOf("trolly");
    } else {
        sendTo("horse", "normal");
    }
}

// ---- presses ----

bool Step2::specialPickUp() {
    eng::ObjectPtr copy, home;
    if (str == "table1" && ready("h_dirtycloth")) {
        copy = placed("Ddirtycloth");
        home = placed("table1");
        // A missing copy still counts as handled, so the press doesn't go on to the ordinary
        // lifting.
        if (!copy) return true;
        setHand(2);
    } else if (str == "horse" && ready("h_chair")) {
        copy = placed("Dbaby");
        if (!copy) return true;
        // The bubble goes at the lift, not at the drop. As quobyHintCalled is cleared with it,
        // wrongDropPenalty charges nothing while the flag stays clear.
        demandMet();
        sendTo("horse", "blank");
        setHand(24);
    } else {
        return false;
    }
    hide("bighand");
    // home is null for the baby, whose place on the horse was emptied by hand above. afterPickUp
    // reads dragObject and so has to follow carry.
    carry(copy, home);
    if (home) takenState(*home);
    afterPickUp();
    return true;
}

// A press on a thing of the trolley that waits for its bubble reaches the trolley: the thing
// shakes, so the tap is seen, and nothing else happens.
void Step2::clickActivity(const std::string& pressed) {
    if (pressed != "trolly" || dragObject) return;
    auto trolley = placed("trolly");
    if (!trolley || !trolley->isContainer()) return;
    const eng::Point p = runtime().pointer();
    eng::ObjectPtr locked;
    double nearest = 0;
    for (const auto& item : static_cast<eng::DisplayContainer&>(*trolley).children()) {
        auto* c = clipOf(item);
        if (!c || !c->visible || c->mouseEnabled || c->currentLabel() != "visible" || !c->hitTestPoint(p.x, p.y))
            continue;
        const eng::Rect b = c->getBounds();
        const double dx = b.x + b.w / 2 - p.x, dy = b.y + b.h / 2 - p.y, d = dx * dx + dy * dy;
        // Where several locked things overlap under the pointer, the one whose centre is nearest
        // shakes. With offsets of (3, 4) and (10, 0) the squared distances are 25 and 100, so the
        // first wins; on a tie the earlier child stays.
        if (!locked || d < nearest) {
            locked = item;
            nearest = d;
        }
    }
    shake(locked);
}

void Step2::afterPickUp() {
    // The name over a thing goes while one is carried.
    if (auto tool = placed("tool")) tool->x = -300;
    const std::string thing = thingOf(dragObject);
    // "Drice" gives "rice" and so the place "trice". Set this before outlineWhileWanted, which
    // would otherwise work on the place of the thing carried before.
    alphaMC = find("t" + thing);
    outlineWhileWanted();
    // The hand now shows where the thing should go; afterReturn sets it back to the trolley,
    // frames 3 and 17, if the thing flies home.
    if (carrying("Dcleancloth") && shown("hint") && asked() == "h_cleancloth") setHand(6);
    if (carrying("Dbunch") && ready("h_bunch")) setHand(5);
}

void Step2::afterReturn(eng::DisplayObject& home) {
    auto* hint = placedClip("hint");
    const bool atEnd = hint && hint->currentLabel() == "end";
    const std::string a = asked();
    if (home.name == "table1" && a == "h_dirtycloth" && atEnd) setHand(6);
    if (home.name == "cleancloth" && shown("hint") && a == "h_cleancloth") setHand(3);
    if (home.name == "bunch" && shown("hint") && a == "h_bunch") setHand(17);
    // For dishes and place items the home has the same name as the demand. The outline had hidden
    // the hand, so it is shown again and tailSteps may aim it anew.
    if (a == home.name && atEnd) {
        handShown = true;
        show("hand");
        if (alphaMC) alphaMC->visible = false;
    }
    auto* trolley = placedClip("trolly");
    // The name stored by enablePick is used once and then cleared; on any other frame of the
    // trolley it stays stored for a later return.
    if (!pickItem.empty() && trolley && trolley->currentFrame() == 5) {
        setItemInput(pickItem, true);
        pickItem.clear();
    }
}

// ---- drops: one rule a carried copy, in the order of the rules ----

bool Step2::dropRules(eng::Event&) {
    // The salt, the puree, the pasta and the spare napkin belong nowhere on the table.
    static const DropRule<Step2> rules[] = {
        {"Ddirtycloth", &Step2::dropDirtyCloth}, {"Dcleancloth", &Step2::dropCleanCloth},
        {"Dplate", &Step2::dropPlaceItem},       {"Dbowl", &Step2::dropPlaceItem},
        {"Ddinfork", &Step2::dropPlaceItem},     {"Ddesfork", &Step2::dropPlaceItem},
        {"Ddinknife", &Step2::dropPlaceItem},    {"Ddesknife", &Step2::dropPlaceItem},
        {"Dtbspoon", &Step2::dropPlaceItem},     {"Dsoupspoon", &Step2::dropPlaceItem},
        {"Dnapkin2", &Step2::dropPlaceItem},     {"Dglass", &Step2::dropPlaceItem},
        {"Dvegsoup", &Step2::dropDish},          {"Drice", &Step2::dropDish},
        {"Dchicken", &Step2::dropDish},          {"Dcake", &Step2::dropDish},
        {"Dfish", &Step2::dropDish},             {"Dwater", &Step2::dropDish},
        {"Dbunch", &Step2::dropBunch},           {"Dbaby", &Step2::dropBaby},
    };
    // Needs something in hand, as dragObject is dereferenced here. A rule that returns false has
    // changed nothing, so a refused drop leaves the demand standing.
    return dropByRule(*this, *dragObject, rules);
}

void Step2::calmed() {
    sendTo("horse", "normal");
    // Starts the idle wait over, so she doesn't grow impatient right after being served.
    responseTime = 0;
}

void Step2::laidInPlace() {
    // Needs alphaMC to be set; both callers arrive here only after the overlap test against it.
    alphaMC->visible = true;
    alphaMC->alpha = 1;
}

bool Step2::dropDirtyCloth() {
    if (!ready("h_dirtycloth") || !overlaps(dragObject, placed("cloth"))) return false;
    setHand(1);
    demandMet();
    if (auto* cloth = trolleyItem("dirtycloth1")) cloth->gotoAndStop(2);
    if (auto zone = placed("cloth")) {
        zone->mouseEnabled = false;
        // Moved off the stage, so the used drop zone can't be met again.
        zone->x = -300;
    }
    calmed();
    askLater("h_cleancloth");
    accept();
    return true;
}

bool Step2::dropCleanCloth() {
    if (!ready("h_cleancloth") || !overlaps(dragObject, placed("table1"))) return false;
    setHand(1);
    demandMet();
    sendTo("table1", "cleancloth");
    calmed();
    askLater("h_move");
    accept();
    return true;
}

// Her place, item by item: the next item is asked for at once.
bool Step2::dropPlaceItem() {
    // The thing must be the one asked for now: a glass dropped on its own place while the bubble
    // wants the plate is refused.
    if (!ready(thingOf(dragObject)) || !overlaps(dragObject, alphaMC)) return false;
    demandMet();
    laidInPlace();
    calmed();
    showBubble = true;
    hintCount = 0;
    showClue();
    accept();
    return true;
}

// A dish: the next is asked for after a while.
bool Step2::dropDish() {
    if (!ready(thingOf(dragObject)) || !overlaps(dragObject, alphaMC)) return false;
    setHand(1);
    demandMet();
    laidInPlace();
    calmed();
    // busy has to be cleared before checkComplete, which sets it again on the sixth dish; the
    // other way round, the countdown would run on after the last one.
    busy = false;
    orderTime = randomWait(30, 20);
    checkComplete();
    accept();
    return true;
}

bool Step2::dropBunch() {
    if (!ready("h_bunch") || !overlaps(dragObject, placed("otherset"))) return false;
    if (auto* napkin = trolleyItem("napkin1")) napkin->gotoAndStop(2);
    if (auto trolley = placed("trolly")) trolley->mouseEnabled = false;
    setHand(1);
    demandMet();
    if (auto* set = placedClip("otherset")) set->gotoAndPlay(2);
    sendTo("horse", "clap");
    playEffects("clap");
    responseTime = 0;
    accept();
    return true;
}

// Quoby to her chair, the goal. Her bubble went when she was lifted.
bool Step2::dropBaby() {
    // asked() rather than ready(), because specialPickUp has already hidden the bubble and just
    // its label is left to check.
    if (asked() != "h_chair" || !overlaps(dragObject, placed("quoby"))) return false;
    setHand(1);
    demandMet();
    show("quoby");
    // "quoby" is the goal clip named in kValues, so this sets going the clip on which the level's
    // goal rests.
    sendTo("quoby", "happy");
    playEffects("laugh");
    accept();
    return true;
}

// ---- pointer moves ----

void Step2::onMove(eng::Event& event) {
    strng = event.target ? event.target->name : std::string();
    // strng is recorded even during a carry, but neither the name label nor the smoothing reacts
    // until the hand is free.
    if (dragObject) return;
    mouseOverText(event);
    auto* table = placedClip("table1");
    eng::Clip* smoothing = nullptr;
    if (table)
        if (auto in = table->getChildByName("intable"); in && in->isClip()) smoothing = static_cast<eng::Clip*>(in.get());
    auto* hint = placedClip("hint");
    if (strng == "table1") {
        if (!ready("h_move") || !pointerInside(placed("table1"))) return;
        ++moveCount;
        const bool smooth = smoothing && smoothing->currentFrame() == smoothing->totalFrames();
        // Three moves over the table do nothing; the fourth plays the smoothing and restarts the
        // count. The clip's last frame means smooth, and the next move there completes the step.
        if (moveCount >= 4 && smoothing && !smooth) {
            smoothing->play();
            moveCount = 0;
        }
        // Only the rub that finds the cloth smooth completes the step; the bubble then goes, so
        // later rubs score nothing.
        if (smooth) {
            hide("hint");
            sendTo("horse", "normal");
            responseTime = 0;
            // Changing the demand to "plate" makes the h_move test above fail, so this block can't
            // score a second time.
            askLater("plate");
            updateScoreBar();
        }
    } else if (asked() == "h_move" && hint && hint->currentLabel() == "end" && smoothing) {
        // Leaving the table halts the smoothing where it is; rubbing again carries on from that
        // frame.
        smoothing->stop();
    }
}

void Step2::mouseOverText(eng::Event& event) {
    auto* tool = placedClip("tool");
    if (!tool) return;
    const eng::ObjectPtr& target = event.target;
    const std::string n = target ? target->name : std::string();
    static const char* const named[] = {"vegsoup", "fish",    "cake",     "rice",      "water",    "chicken", "salt",
                                        "puree",   "pasta",   "bowl",     "tbspoon",   "soupspoon", "dinknife",
                                        "desknife", "dinfork", "desfork", "glass",     "plate",    "bunch",
                                        "napkin1", "napkin2"};
    if (!target || !isOneOf(n, named)) {
        tool->x = -500;
        return;
    }
    eng::Point p{target->x, target->y};
    auto trolley = placed("trolly");
    // An item's x and y are relative to the trolley, while the label is placed in the level, so
    // they are converted first. A result of (200, 150) puts the label at (150, 100).
    if (trolley && target->parent() == trolley.get()) p = trolley->localToLocal(p, *this);
    tool->gotoAndStop(n == "napkin1" || n == "napkin2" ? "napkin" : n);
    tool->x = p.x - 50;
    tool->y = p.y - 50;
}

// ---- report ----

void Step2::describe(eng::Json& out) const {
    CarryLevel::describe(out);
    out.set("busy", busy);
    out.set("orderTime", orderTime);
    out.set("foodArray", listOf(foodArray));
    out.set("totalToyCount", totalToyCount);
    // Reports the place by name, or an empty value when no place belongs to the last thing lifted.
    out.set("alphaMC", alphaMC ? eng::Json(alphaMC->name) : eng::Json());
    out.set("pickItem", pickItem);
    out.set("handShown", handShown);
    out.set("showBubble", showBubble);
    out.set("hintCount", hintCount);
    out.set("playCount", playCount);
    out.set("clapCount", clapCount);
    out.set("moveCount", moveCount);
    out.set("strng", strng);
    out.set("currentBaby", currentBaby);
    out.set("prevOrd", prevOrd);
}

}  // namespace game
