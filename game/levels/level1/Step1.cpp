/*
 * Plays the level in which two friends ask for a lolly and a cookie and are led out, and Quoby is
 * carried to the play corner, puts toys away and is carried back to her chair. The countdown hook
 * calls getOrder and getOrder1, which put up a bubble; a drop rule checks that bubble and where
 * the copy lies, then changes the scene and calls accept. The stage reached is kept in the
 * pointing hand's frame, the clips' labels, busy and busy1. A change to one of these has to match
 * the tests that read it.
 */
#include "game/levels/level1/Step1.h"


#include "game/levels/Hints.h"
#include "game/sound/SoundController.h"
#include "game/shell/MainClass.h"

namespace game {
namespace {

using S = SoundController;

// The instances its rules and clips name, checked when the level starts.
const char* const kNames[] = {"Dbaby", "Ddboy", "Ddgirl", "Dspoon", "Dcookie", "Dglolly", "bhint", "boy", "boy1", "boyhand", "clock", "door", "ghint", "girl", "girl1", "girlhand", "mom", "plate", "quoby1", "spoon", "table1", "tv"};

// A full clock of 180 seconds puts the ceiling of the time bonus at 900 points. The cues are kept
// by address, so the table behind them must outlive the levels.
const LevelValues kValues{.number = 1, .levelTime = 180, .barPacing = 3, .fillWindow = 20, .completionDelay = 15,
                          .goalClip = "quoby", .goalClearsQuobyHint = true, .linkButtons = true,
                          .moreGamesName = "plumkin1Games", .storedTotal = &MainClass::totalScore1,
                          .cues = &Step1::cues(), .names = kNames};

// One word serves several look-ups: "place" plus the word names a clip, the word itself is a label
// of the bubble and of quoby1, and "D" plus the word names the carried copy. A new toy needs each
// of these and a row in dropRules.
const char* const kToys[] = {"laptop", "doll", "teddy", "mobile", "remote", "book"};

}  // namespace

Step1::Step1(eng::Runtime& runtime, const eng::ClipClass* cls) : CarryLevel(runtime, cls, kValues) {}

const CueSounds& Step1::cues() {
    // Built on the first call, which comes while kValues is being set up. As a function's static
    // it does not depend on the order in which globals are initialised.
    static const CueSounds own = {
        {"watch1", S::SOUND_WATCH1}, {"watch2", S::SOUND_WATCH2}, {"tense1", S::SOUND_TENSED1},
        {"tense2", S::SOUND_TENSED2}, {"sobbing1", S::SOUND_SOB1}, {"sobbing2", S::SOUND_SOB2},
        {"toy", S::SOUND_TOY}, {"lolly", S::SOUND_LOLLY}, {"cookie", S::SOUND_COOKIE}, {"ok", S::SOUND_OK},
        {"beat", S::SOUND_SPOON}, {"bbye", S::SOUND_BBYE}, {"gbye", S::SOUND_GBYE}, {"clock", S::SOUND_CLOCK},
        {"bye", S::SOUND_BYE}, {"hurray", S::SOUND_HURRAY}, {"shout", S::SOUND_SHOUT}, {"door", S::SOUND_DOOR},
        {"doorclose", S::SOUND_DOORCLOSE},
    };
    return own;
}

// ---- set-up ----

void Step1::setInitState() {
    makeReturnTweens();
    sendTo("door", 2);
    sendTo("tv", 2);
    // The friends hold the doll and the teddy.
    for (const char* toy : {"doll", "teddy"})
        if (auto* c = placedClip(toy)) c->gotoAndStop(2);
    // The clip named "place" plus the toy, such as "placelaptop", starts on frame 2.
    for (const char* toy : kToys)
        if (auto* c = placedClip(std::string("place") + toy)) c->gotoAndStop(2);
    sendTo("boy", "teddy");
    sendTo("girl", "doll");
    sendTo("quoby", "beat");
    hide("table1");
    hide("plate");
    playEffects("toy");
    playEffects("beat");
    for (const char* o : {"boy1", "girl1", "quoby1", "boyhand", "girlhand"}) hide(o);
    // The bubbles come up only when a demand is shown.
    for (const char* o : {"hint", "bhint", "ghint"}) hide(o);
    // The clip whose mood babyReaction steps; dropBaby changes it to "quoby1" when she moves to
    // the play corner.
    currentBaby = "quoby";
    // Labels for the friends' bubbles, drawn by getOrder. The drop rules compare against the same
    // spellings.
    orderArray = {"h_cookie", "h_glolly"};
    orderArray1.assign(std::begin(kToys), std::end(kToys));
}

// ---- per tick ----

void Step1::spoonStep() {
    // Her tray spoon is there only in the moods that show her tray.
    if (auto spoon = findIn("quoby", "spoon")) spoon->visible = !carrying("Dspoon") && !spoonGiven;
}

// The friends' orders and the toy orders share one countdown.
void Step1::orderCountdowns() {
    // The busy flag is tested first, so that a busy queue does not touch the shared countdown.
    if (!busy && orderDue(orderTime)) getOrder();
    if (!busy1 && orderDue(orderTime) && totalToyCount < 7) getOrder1();
}

void Step1::idleReactions() {
    // Quoby's mood is stepped on each tick, a friend's only while that friend's bubble or hand is
    // up.
    babyReaction();
    if (shown("bhint") || shown("boyhand")) boyReaction();
    if (shown("ghint") || shown("girlhand")) girlReaction();
}

void Step1::babyReaction() {
    IdleMoods moods;
    // Without a pending demand she calms down from "watch" again; quobyHintCalled tells
    // idleReaction whether one is pending.
    moods.watchNeedsDemand = true;
    if (auto* baby = placedClip(currentBaby)) idleReaction(*this, *baby, responseTime, moods, quobyHintCalled);
}

void Step1::girlReaction() {
    // The girl begins to watch at 50 ticks, 2 seconds at 25 a second, and the boy at 60. The null
    // leaves out crying, so sobbing goes back to tense.
    IdleMoods moods{50, 70, "watch1", "tense1", "sobbing1", nullptr, false};
    if (auto* girl = placedClip("girl")) idleReaction(*this, *girl, girlresponseTime, moods, true);
}

void Step1::boyReaction() {
    IdleMoods moods{60, 70, "watch2", "tense2", "sobbing2", nullptr, false};
    if (auto* boy = placedClip("boy")) idleReaction(*this, *boy, boyresponseTime, moods, true);
}

void Step1::tailSteps() {
    // Repeated on each tick, so the hand stays on frame 7 while the lolly is asked for. Picking it
    // up ends the condition, and afterPickUp then sets frame 1.
    if (bubbleReady(placedClip("ghint"), "h_glolly") && !carrying("Dglolly")) setHand(7);
}

// ---- orders ----

void Step1::getOrder() {
    if (orderArray.empty()) {
        // With no order left, busy stays set so that the countdown stops asking for one.
        busy = true;
        return;
    }
    currentDemand = takeRandom(orderArray);
    busy = true;
    stopSounds({SoundController::SOUND_SPOON});
    stopSounds({SoundController::SOUND_TOY});
    if (currentDemand == "h_glolly") {
        // The girl leaves her "doll" label and the doll's own clip goes from frame 2 to 1; the two
        // steps belong together, as setInitState set them together.
        sendTo("girl", "normal");
        sendTo("doll", 1);
        showBubble(placedClip("ghint"), "h_glolly");
        // Remembers which friend asked first. dropLolly and dropCookie use it to put up the other
        // friend's bubble.
        prevOrd = "h_glolly";
    } else if (currentDemand == "h_cookie") {
        sendTo("boy", "normal");
        stopSounds({SoundController::SOUND_TOY});
        sendTo("teddy", 1);
        showBubble(placedClip("bhint"), "h_cookie");
        prevOrd = "h_cookie";
    }
}

void Step1::getOrder1() {
    sendTo("quoby1", "normal");
    responseTime = 0;
    bool left = !orderArray1.empty();
    if (left) currentDemand = takeRandom(orderArray1);
    // Set even when no toy is left, so orderCountdowns makes no further toy orders until something
    // clears it.
    busy1 = true;
    if (!left) return;
    quobyHintCalled = true;
    if (auto* hint = placedClip("hint")) {
        showBubble(hint, currentDemand);
        // From the first toy on the bubble stands over the play corner.
        hint->x = 633.05;
        hint->y = 184;
        // Read back from the bubble, so prevOrd holds the label it really shows.
        prevOrd = innerLabel(hint);
    }
}

void Step1::checkComplete() {
    ++totalToyCount;
    if (totalToyCount == 3) {
        // At the third and the sixth toy she laughs or claps, and busy1 holds back the next order
        // meanwhile. After the other toys she returns to "normal" with her idle count at 0.
        busy1 = true;
        sendTo("quoby1", "laugh");
        playEffects("laugh");
    } else if (totalToyCount == 6) {
        busy1 = true;
        sendTo("quoby1", "clap");
        playEffects("clap");
    } else {
        sendTo("quoby1", "normal");
        responseTime = 0;
    }
}

// ---- bubbles ----

void Step1::showHint(const std::string& demand) {
    quobyHintCalled = true;
    showBubble(placedClip("hint"), demand);
}

void Step1::actHint() {
    const std::string asked = innerLabel(placedClip("hint"));
    if (asked == "h_quoby") {
        // "blank" means that her copy has been lifted from the chair. Until then the hand is shown
        // on frame 4; afterwards it goes to 5, the frame dropBaby asks for at the play corner.
        if (!shows("quoby", "blank")) {
            show("hand");
            setHand(4);
        } else {
            setHand(5);
        }
    } else if (asked == "h_mom") {
        quobyHintCalled = true;
        setHand(8);
        sendTo("quoby", "tense");
        // Starts the idle count anew, so the mood just set lasts its full time before the next
        // step.
        responseTime = 0;
    }
}

// ---- presses ----

bool Step1::specialPickUp() {
    // Takes a friend without a home to go back to. Both hands are hidden so that one friend is led
    // at a time. "blank" marks this one as gone, and hand frame 3 is what friendOut tests at the
    // drop.
    auto takeFriend = [this](const char* copy, const char* who) {
        carry(placed(copy), nullptr);
        if (!dragObject) return;
        hide("bighand");
        hide("boyhand");
        hide("girlhand");
        sendTo(who, "blank");
        setHand(3);
    };
    if (str == "boy" && shown("boyhand")) {
        takeFriend("Ddboy", "boy");
        return true;
    }
    if (str == "girl" && shown("girlhand")) {
        takeFriend("Ddgirl", "girl");
        return true;
    }
    if (str == "babyhit" && bubbleReady(placedClip("hint"), "h_quoby")) {
        carry(placed("Dbaby"), nullptr);
        // The press counts as used even when no copy could be taken, so the caller does not try
        // another rule for it.
        if (!dragObject) return true;
        hide("bighand");
        hide("hint");
        quobyHintCalled = false;
        // If quoby1 is visible she is already in the play corner and is going home, hand frame 6;
        // otherwise she is leaving the chair, frame 5. dropBaby tells the two trips apart by that
        // frame.
        auto standing = placed("quoby1");
        if (!standing || !standing->visible) {
            setHand(5);
            sendTo("quoby", "blank");
        } else {
            setHand(6);
            sendTo("quoby1", "blank");
        }
        return true;
    }
    return false;
}

void Step1::afterPickUp() {
    if (carrying("Dglolly")) setHand(1);
}

void Step1::afterReturn(eng::DisplayObject& home) {
    if (home.name == "glolly" && innerLabel(placedClip("ghint")) == "h_glolly") setHand(1);
}

// ---- drops: one rule a carried copy, in the order of the rules ----

bool Step1::dropRules(eng::Event&) {
    // The six toy copies share one rule, which works out the toy from the copy's name. A carry
    // must be under way here, because dragObject is dereferenced below.
    static const DropRule<Step1> rules[] = {
        {"Dspoon", &Step1::dropSpoon},   {"Dglolly", &Step1::dropLolly}, {"Dcookie", &Step1::dropCookie},
        {"Ddgirl", &Step1::dropGirl},    {"Ddboy", &Step1::dropBoy},     {"Dbaby", &Step1::dropBaby},
        {"Dlaptop", &Step1::dropToy},    {"Dmobile", &Step1::dropToy},   {"Dteddy", &Step1::dropToy},
        {"Ddoll", &Step1::dropToy},      {"Dbook", &Step1::dropToy},     {"Dremote", &Step1::dropToy},
    };
    return dropByRule(*this, *dragObject, rules);
}

bool Step1::dropSpoon() {
    // The tests come before the first change, so a refused drop leaves the scene as it was.
    if (!bubbleReady(placedClip("hint"), "h_spoon") || !overlaps(dragObject, hitOf("quoby", "babyhit"))) return false;
    hide("hint");
    quobyHintCalled = false;
    sendTo("quoby", "beat");
    hide("table1");
    hide("plate");
    // Makes spoonStep keep the spoon on her tray hidden after the carried copy is gone.
    spoonGiven = true;
    playEffects("beat");
    accept();
    return true;
}

// The girl's lolly; the boy's cookie is asked for next when hers came first.
bool Step1::dropLolly() {
    if (!bubbleReady(placedClip("ghint"), "h_glolly") || !overlaps(dragObject, hitOf("girl", "girlhit"))) return false;
    setHand(1);
    ++askhintCount;
    hide("ghint");
    sendTo("girl", "lolly");
    if (prevOrd == "h_glolly") {
        // Cleared so that dropCookie does not ask for the lolly again. With the lolly first,
        // prevOrd is "h_glolly" here and empty when the cookie is given.
        prevOrd.clear();
        showBubble(placedClip("bhint"), "h_cookie");
        sendTo("boy", "normal");
        sendTo("teddy", 1);
        stopSounds({SoundController::SOUND_TOY});
    }
    accept();
    return true;
}

// The boy's cookie; the girl's lolly is asked for next when his came first.
bool Step1::dropCookie() {
    if (!bubbleReady(placedClip("bhint"), "h_cookie") || !overlaps(dragObject, hitOf("boy", "boyhit"))) return false;
    ++askhintCount;
    hide("bhint");
    sendTo("boy", "cookie");
    // The same exchange the other way round: a cookie asked for first brings up the girl's bubble,
    // and the cleared prevOrd ends the chain there.
    if (prevOrd == "h_cookie") {
        prevOrd.clear();
        showBubble(placedClip("ghint"), "h_glolly");
        sendTo("girl", "normal");
        sendTo("doll", 1);
    }
    accept();
    return true;
}

bool Step1::dropGirl() { return friendOut("girl1", "ingirl", "boy", "boyhand"); }
bool Step1::dropBoy() { return friendOut("boy1", "inboy", "girl", "girlhand"); }

// A friend led to the door walks out; the other friend, still in, can be taken next.
bool Step1::friendOut(const char* out, const char* walk, const char* other, const char* otherHand) {
    // The clip of the friend walking out is also the drop area, though it stays hidden until the
    // drop is taken.
    if (!handOn(3) || !overlaps(dragObject, placed(out))) return false;
    setHand(1);
    show(out);
    if (auto* walking = clipOf(hitOf(out, walk))) walking->gotoAndPlay(2);
    sendTo("quoby", "normal");
    responseTime = 0;
    // takeFriend hid both hands, so the one still waiting has to get hers or his back. If the
    // other is already "blank", both have been led out and no hand is shown.
    if (!shows(other, "blank")) show(otherHand);
    accept();
    return true;
}

// Quoby to the play corner, where the toy orders start; or back to her chair, the goal.
bool Step1::dropBaby() {
    if (handOn(5) && overlaps(dragObject, placed("quoby1"))) {
        // From here on the idle reaction acts on the clip in the play corner.
        currentBaby = "quoby1";
        setHand(1);
        show("quoby1");
        sendTo("quoby1", "normal");
        responseTime = 0;
        // Opens the toy queue in orderCountdowns, with a fresh wait before the first toy.
        busy1 = false;
        orderTime = randomWait(30, 20);
        accept();
        return true;
    }
    if (!handOn(6) || !overlaps(dragObject, placed("quoby"))) return false;
    setHand(1);
    // "happy" on this clip is what goalCheck waits for; from the next tick on it runs the delay
    // before the panel.
    sendTo("quoby", "happy");
    playEffects("laugh");
    accept();
    return true;
}

// A toy handed to her while she asks for it: she puts it away.
bool Step1::dropToy() {
    // Cuts off the leading "D": "Dlaptop" becomes "laptop", which is both the bubble's label and
    // the label quoby1 is sent to.
    const std::string toy = dragObject->name.substr(1);
    if (!bubbleReady(placedClip("hint"), toy) || !overlaps(dragObject, hitOf("quoby1", "babyhit"))) return false;
    quobyHintCalled = false;
    hide("hint");
    sendTo("quoby1", toy);
    accept();
    return true;
}

void Step1::clickActivity(const std::string& pressed) {
    // Clicks do nothing during a carry, so letting go of a copy over the door or mom sets nothing
    // off.
    if (dragObject) return;
    if (pressed == "door") {
        auto* door = placedClip("door");
        // The door must still be on frame 2, where setInitState put it, and the hand must be on
        // frame 2 as well. The click moves both to frame 1, so a second click is refused.
        if (!door || !pointerInside(placed("door")) || door->currentFrame() != 2 || !handOn(2)) return;
        sendTo("quoby", "normal");
        responseTime = 0;
        setHand(1);
        show("boyhand");
        show("girlhand");
        door->gotoAndStop(1);
        playEffects("door");
        quobyHintCalled = false;
        updateScoreBar();
    } else if (pressed == "momhit") {
        if (!pointerInside(hitOf("mom", "momhit")) || !shows("mom", "normal") ||
            innerLabel(placedClip("hint")) != "h_mom")
            return;
        quobyHintCalled = false;
        // Leaving "normal" makes a further press on her fail the test above, so the score is added
        // once.
        sendTo("mom", "rubhand");
        hide("hint");
        hide("hand");
        setHand(1);
        updateScoreBar();
    }
}

// A toy or the cookie tray is taken one frame on, anything else on its frame 2.
void Step1::takenState(eng::DisplayObject& home) {
    eng::Clip* c = clipOf(&home);
    if (!c) return;
    // The cookie tray moves from wherever it stands, from frame 2 to 3 for example, and backState
    // takes exactly that one step back. The other homes use fixed frames, 2 for taken and 1 for
    // returned, so the two methods must be changed together.
    if (home.name == "cookie") c->nextFrame();
    else c->gotoAndStop(2);
}

void Step1::backState(eng::DisplayObject& home) {
    eng::Clip* c = clipOf(&home);
    if (!c) return;
    if (home.name == "cookie") c->prevFrame();
    else c->gotoAndStop(1);
}

void Step1::wrongDropPenalty() {
    // Quoby is dealt with first, then each waiting friend separately. If both friends wait and
    // both penalty steps apply, their share of the loss is twice -2.
    askedBabyPays();
    if (shown("ghint") || shown("girlhand")) {
        // The idle count restarts along with the forced mood step, so an idle step does not follow
        // right behind it.
        girlresponseTime = 0;
        if (auto* girl = placedClip("girl"); girl && penaltyStep(*this, *girl, MoodSteps{"tense1", "sobbing1", nullptr}))
            moveBar(-2);
    }
    if (shown("bhint") || shown("boyhand")) {
        boyresponseTime = 0;
        if (auto* boy = placedClip("boy"); boy && penaltyStep(*this, *boy, MoodSteps{"tense2", "sobbing2", nullptr}))
            moveBar(-2);
    }
}

// ---- report ----

void Step1::describe(eng::Json& out) const {
    // The base level's fields go in first, then this level's own.
    CarryLevel::describe(out);
    out.set("busy", busy);
    out.set("busy1", busy1);
    out.set("orderTime", orderTime);
    out.set("orderArray", listOf(orderArray));
    out.set("orderArray1", listOf(orderArray1));
    out.set("currentDemand", currentDemand);
    out.set("prevOrd", prevOrd);
    out.set("askhintCount", askhintCount);
    out.set("beatCount", beatCount);
    out.set("lollyCount", lollyCount);
    out.set("cookieCount", cookieCount);
    out.set("cuckooCount", cuckooCount);
    out.set("hurrayCount", hurrayCount);
    out.set("byeCount", byeCount);
    out.set("laughCount", laughCount);
    out.set("clapCount", clapCount);
    out.set("totalToyCount", totalToyCount);
    out.set("girlresponseTime", girlresponseTime);
    out.set("boyresponseTime", boyresponseTime);
    out.set("currentBaby", currentBaby);
}

}  // namespace game
