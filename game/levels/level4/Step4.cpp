#include "game/levels/level4/Step4.h"

#include "game/levels/Hints.h"
#include "game/shell/MainClass.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

using S = SoundController;

// The instances its rules and clips name, checked when the level starts.
const char* const kNames[] = {"Dbaby", "cake", "chicken", "fish", "mom", "rice", "trolly", "water"};

const LevelValues kValues{.number = 4, .levelTime = 180, .barPacing = 3, .fillWindow = 25, .completionDelay = 15,
                          .goalClip = "mom", .goalClearsQuobyHint = true, .linkButtons = true,
                          .moreGamesName = "plumkinGames", .storedTotal = &MainClass::totalScore4, .last = true,
                          .cues = &Step4::cues(), .names = kNames};

// Each name is at once the thing's name on the table, the label in the bubble and the label mom is
// sent to; the trolley's child has the same name with a t in front. A renamed dish must change in
// all of them.
const char* const kDishes[] = {"vegsoup", "rice", "cake", "chicken", "fish", "water"};
const char* const kTrolleyItems[] = {"tvegsoup", "trice", "tcake", "tchicken", "tfish",
                                     "twater", "tbunch1", "tbunch2", "tnapkin1", "tnapkin2"};

// What the bubble shows when it asks for a thing on the table (the napkins are asked for by a
// label of their own).
std::string askFor(const std::string& thing) {
    // So napkin1 is asked for as h_napkin1, while rice stays rice.
    if (thing == "napkin1" || thing == "napkin2") return "h_" + thing;
    return thing;
}

}  // namespace

Step4::Step4(eng::Runtime& runtime, const eng::ClipClass* cls) : CarryLevel(runtime, cls, kValues) {}

const CueSounds& Step4::cues() {
    static const CueSounds own = {
        {"loveumom", S::SOUND_LOVEUMOM}, {"hurray", S::SOUND_HURRAY}, {"well", S::SOUND_WELL}, {"proud", S::SOUND_PROUD},
    };
    return own;
}

// ---- the things' homes ----

// A thing taken from the table shows its place empty (the water jug its own frame 4).
void Step4::takenState(eng::DisplayObject& home) {
    home.mouseEnabled = false;
    eng::Clip* c = clipOf(&home);
    if (!c) return;
    if (home.name == "water") c->gotoAndStop(4);
    else c->gotoAndStop("blank");
}

// Back, a dish stands as the meal left it.
void Step4::backState(eng::DisplayObject& home) {
    eng::Clip* c = clipOf(&home);
    if (!c) return;
    const std::string& n = home.name;
    if (n == "chicken" || n == "cake") c->gotoAndStop(2);
    else if (n == "rice" || n == "fish") c->gotoAndStop(3);
    else c->gotoAndStop("visible");
}

void Step4::wrongDropPenalty() { askedBabyPays(); }

// ---- set-up ----

void Step4::setInitState() {
    makeReturnTweens();
    // The dishes stand as the meal left them.
    sendTo("chicken", 3);
    sendTo("cake", 2);
    sendTo("rice", 3);
    sendTo("fish", 3);
    sendTo("mom", "normal");
    foodArray.assign(std::begin(kDishes), std::end(kDishes));
    hide("hint");
    orderTime = newOrderDelay();
}

// ---- per tick ----

void Step4::orderCountdowns() {
    if (!busy && orderDue(orderTime) && totalToyCount < 7) getOrder();
}

void Step4::babyReaction() {
    // A baby left waiting here always grows tense after looking on.
    if (auto* baby = placedClip("quoby")) idleReaction(*this, *baby, responseTime, IdleMoods{}, true);
}

void Step4::tailSteps() {
    ++hintCount;
    if (hintCount == 8 && !starthint) {
        hintCount = 0;
        starthint = true;
        sendTo("trolly", 2);
        busy = false;
    }
    // The wanted thing is on the pointer: the hand points at mom.
    auto* hint = placedClip("hint");
    if (targetObject && hint && hint->visible && hint->currentLabel() == "end" &&
        innerLabel(hint) == askFor(targetObject->name))
        setHand(2);
}

// ---- orders ----

void Step4::getOrder() {
    // After six dishes, or with the list empty, currentDemand keeps its last value.
    if (totalToyCount < 6 && !foodArray.empty()) currentDemand = takeRandom(foodArray);
    busy = true;
    if (currentDemand.empty()) return;
    quobyHintCalled = true;
    showBubble(placedClip("hint"), currentDemand);
}

void Step4::checkComplete() {
    ++totalToyCount;
    if (totalToyCount == 3) {
        // The clip that calls this has just cleared busy, so it must be raised again here. The
        // laugh's ending lowers it; the clap's does not, so no timed order follows the sixth dish.
        busy = true;
        sendTo("quoby", "laugh");
        playEffects("laugh");
    } else if (totalToyCount == 6) {
        busy = true;
        sendTo("quoby", "clap");
        playEffects("clap");
    } else {
        sendTo("quoby", "normal");
        responseTime = 0;
    }
    sendTo("mom", "normal");
}

// ---- bubbles and the trolley ----

void Step4::showHint(const std::string& demand) {
    quobyHintCalled = true;
    showBubble(placedClip("hint"), demand);
}

void Step4::actHint() {
    const std::string asked = innerLabel(placedClip("hint"));
    if (asked == "bunch1") setHand(17);
    else if (asked == "bunch2") setHand(18);
}

// Empties the trolley as it comes to stand; mom's clips then make the things visible one by one.
void Step4::setVisibility() {
    auto* trolley = placedClip("trolly");
    if (!trolley) return;
    for (const char* item : kTrolleyItems) {
        auto o = trolley->getChildByName(item);
        if (!o) continue;
        o->visible = false;
        o->mouseEnabled = false;
        if (o->isClip()) {
            auto& c = static_cast<eng::Clip&>(*o);
            c.mouseChildren = false;
            c.gotoAndStop("dirty");
        }
    }
}

// ---- presses ----

bool Step4::specialPickUp() {
    if (str != "babyhit" || !bubbleReady(placedClip("hint"), "h_mom")) return false;
    hide("hint");
    quobyHintCalled = false;
    setHand(1);
    sendTo("quoby", "blank");
    hide("bighand");
    carry(placed("Dbaby"), nullptr);
    return true;
}

bool Step4::dropRules(eng::Event&) {
    auto* hint = placedClip("hint");
    if (!hint || hint->currentLabel() != "end" || !overlaps(dragObject, hitOf("mom", "momhit"))) return false;
    const std::string asked = innerLabel(hint);
    const bool baby = carrying("Dbaby");
    std::string momLabel;
    if (baby) {
        // She was taken up from the bubble, which her pick-up hid.
        if (asked != "h_mom") return false;
        momLabel = "holdbaby";
    } else {
        // Drops the one-letter prefix of the carried copy: Drice gives rice, which is matched with
        // the bubble and then used as mom's label.
        const std::string thing = dragObject->name.substr(1);
        if (!hint->visible || asked != askFor(thing) || !targetObject) return false;
        momLabel = thing;
    }
    setHand(1);
    hide("hint");
    quobyHintCalled = false;
    if (baby) {
        playEffects("loveumom");
    } else {
        sendTo("quoby", "normal");
        responseTime = 0;
    }
    // The thing stays taken on the table: mom has it now.
    accept();
    // Starts the animation whose end moves the level on, so it comes after the bubble and the
    // carried thing are settled.
    sendTo("mom", momLabel);
    return true;
}

void Step4::afterReturn(eng::DisplayObject& home) {
    // If the thing that came back is the one asked for, the hand is set for it again; otherwise
    // the hand stays as it is.
    const std::string asked = innerLabel(placedClip("hint"));
    if (home.name == "bunch1" && asked == "bunch1") setHand(17);
    else if (home.name == "bunch2" && asked == "bunch2") setHand(18);
    else if (asked == askFor(home.name)) setHand(1);
}

// ---- report ----

void Step4::describe(eng::Json& out) const {
    CarryLevel::describe(out);
    out.set("orderTime", orderTime);
    out.set("busy", busy);
    out.set("totalToyCount", totalToyCount);
    out.set("foodArray", listOf(foodArray));
    out.set("currentDemand", currentDemand.empty() ? eng::Json() : eng::Json(currentDemand));
    out.set("hintCount", hintCount);
    out.set("starthint", starthint);
    out.set("laughCount", laughCount);
    out.set("clapCount", clapCount);
    out.set("jumpCount", jumpCount);
}

}  // namespace game
