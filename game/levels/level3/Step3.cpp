/*
 * Runs a dinner as a chain of requests: Quoby or mom asks through a bubble, and the drop or tap
 * that answers it plays a clip and sets up what follows. The bubble's inner label names the
 * request, the pointing hand's frame names the tap or lift expected, and quobyHintCalled and
 * momHintCalled tell who is waiting. Per tick, tailSteps times Quoby's bubble and mom's next line.
 * Presses reach specialPickUp and clickActivity; drops reach dropRules, which picks a rule by the
 * carried copy's name. Labels and hand frames are the script's state, so changing one breaks the
 * steps that test for it.
 */
#include "game/levels/level3/Step3.h"

#include <algorithm>
#include <map>

#include "game/levels/Hints.h"
#include "game/shell/MainClass.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

using S = SoundController;

// The instances its rules and clips name, checked when the level starts.
const char* const kNames[] = {"Dbaby", "Ddinfork2", "Dglass2", "bowl1", "bowl2", "chair", "chicken", "desfork2", "desknife2", "dinfork1", "dinfork2", "dinknife2", "doorbell", "fish", "glass2", "mhint", "mom", "napkin2", "pbowl1", "pbowl2", "plate1", "plate2", "quoby", "quoby1", "rice", "soupspoon2", "tbspoon2", "tool", "vegsoup", "water"};

const LevelValues kValues{.number = 3, .levelTime = 300, .barPacing = 8, .fillWindow = 20, .completionDelay = 15,
                          .goalClip = "horse", .goalClearsQuobyHint = false, .linkButtons = false,
                          .moreGamesName = "plumkin1Games", .storedTotal = &MainClass::totalScore3,
                          .cues = &Step3::cues(), .names = kNames};

// The items a bubble's content unlocks: Quoby's, then mom's.
const std::map<std::string, const char*>& quobyItems() {
    static const std::map<std::string, const char*> m = {
        {"h_soupspoon", "soupspoon2"}, {"h_napkin2", "napkin2"},   {"h_tbspoon", "tbspoon2"}, {"h_dinfork", "dinfork2"},
        {"h_dinknife", "dinknife2"},   {"h_desknife", "desknife2"}, {"h_desfork", "desfork2"},
    };
    return m;
}
// Bowls, dishes and the glass are in neither map because they are not locked at the start. A
// request for one of them, such as h_vegsoup, looks up nothing, and unlock then just closes the
// item the last bubble had opened.
const std::map<std::string, const char*>& momItems() {
    static const std::map<std::string, const char*> m = {
        {"h_napkin1", "napkin1"}, {"h_soupspoon1", "soupspoon1"}, {"h_dinknife1", "dinknife1"}, {"h_dinfork1", "dinfork1"},
    };
    return m;
}

// Closed to the pointer until a bubble asks for them.
const char* const kLocked[] = {"tbspoon2", "desknife2", "dinknife2", "dinfork2", "desfork2", "napkin2", "soupspoon1",
                               "tbspoon1", "desknife1", "dinknife1", "dinfork1", "desfork1", "napkin1"};

bool halfSeen(const eng::ObjectPtr& o) { return o && o->alpha > 0.49 && o->alpha < 0.51; }

}  // namespace

Step3::Step3(eng::Runtime& runtime, const eng::ClipClass* cls) : CarryLevel(runtime, cls, kValues) {}

const CueSounds& Step3::cues() {
    // kValues takes this table's address while it is itself being initialised. A function static
    // is built by the first call that reaches it, so the address is good by then and stays the
    // same afterwards.
    static const CueSounds own = {
        {"prayer", S::SOUND_PRAYER}, {"eat", S::SOUND_EAT}, {"momno", S::SOUND_MOMNO}, {"spoon", S::SOUND_SPOON},
        {"cut", S::SOUND_CUT}, {"mouth", S::SOUND_MOUTH}, {"yes", S::SOUND_OK}, {"waterdrop", S::SOUND_WATERDROP},
        {"thanks", S::SOUND_THANKS}, {"bell", S::SOUND_BELL}, {"drink", S::SOUND_DRINK}, {"talk", S::SOUND_TALK},
        {"wait", S::SOUND_WAIT}, {"momwatch", S::SOUND_MOMWATCH}, {"see", S::SOUND_SEE}, {"dont", S::SOUND_DONT},
        {"look", S::SOUND_LOOK}, {"praytime", S::SOUND_PRAYTIME}, {"letseat", S::SOUND_LETSEAT},
        {"turn", S::SOUND_TURN}, {"sayno", S::SOUND_NO},
    };
    return own;
}

// ---- the things' homes ----

namespace {
// The dishes and her glass are emptied frame by frame; the rest are taken off the table.
const char* const kServedFrom[] = {"fish", "cake", "chicken", "vegsoup", "glass2"};
bool servedFrom(const std::string& home) {
    return std::any_of(std::begin(kServedFrom), std::end(kServedFrom), [&](const char* n) { return home == n; });
}
}  // namespace

// Lifting a served dish moves its clip one frame on and leaves it open to the pointer; backState
// undoes that with one frame back. A chicken at frame 1 goes to 2 when lifted, then back to 1 if
// returned, or on to 3 when dropChicken steps it again. Other things are closed to the pointer and
// sent to "invisible".
void Step3::takenState(eng::DisplayObject& home) {
    eng::Clip* c = clipOf(&home);
    if (servedFrom(home.name)) {
        if (c) c->nextFrame();
        return;
    }
    home.mouseEnabled = false;
    if (c) c->gotoAndStop("invisible");
}

void Step3::backState(eng::DisplayObject& home) {
    eng::Clip* c = clipOf(&home);
    if (!c) return;
    if (home.name == "pbowl1" || home.name == "pbowl2") c->gotoAndStop("visible1");
    else if (servedFrom(home.name)) c->prevFrame();
    else c->gotoAndStop("visible");
}

// A wrong drop costs the bar and Quoby's mood while she waits for something, or for the table
// spoon or the dessert fork; while only mom waits, it costs the bar alone.
void Step3::wrongDropPenalty() {
    auto* hint = placedClip("hint");
    const std::string asked = hint && hint->visible ? innerLabel(hint) : std::string();
    // A tap on Quoby clears quobyHintCalled even when her bubble stays up. Testing the label as
    // well keeps the full penalty for these two tools after such a tap. A hidden bubble counts as
    // asking nothing, since its label may already hold a request that askLater has queued.
    if (quobyHintCalled || asked == "h_tbspoon" || asked == "h_desfork") {
        if (auto* baby = reactingBaby()) penaltyStep(*this, *baby, MoodSteps{});
        moveBar(-2);
    } else if (momHintCalled) {
        moveBar(-2);
    }
}

// ---- set-up ----

void Step3::setInitState() {
    makeReturnTweens();
    for (const char* o : {"pbowl1", "pbowl2", "quoby1", "hint", "mhint"}) hide(o);
    currentBaby = "quoby";
    // showHint and showMHint open these one by one through unlock. tbspoon1, desknife1 and
    // desfork1 are in neither item map, so no bubble content opens them.
    for (const char* item : kLocked) setInput(placed(item), false, false);
}

// ---- per tick ----

void Step3::tailSteps() {
    // One counter serves three waits, and whichever fires sets it back to zero. The first request
    // is prepared at 10 and its bubble appears 8 ticks later, so 18 ticks in when counting from 0.
    // If callYeah is set while a bubble is pending, mom's step fires at 5 and the bubble then
    // waits 8 more.
    ++hintCount;
    if (hintCount >= 10 && !starthint) {
        hintCount = 0;
        starthint = true;
        showbubble = true;
        showHint("h_soupspoon");
    }
    if (hintCount >= 5 && callYeah) {
        hintCount = 0;
        callYeah = false;
        NextAction();
    }
    if (hintCount >= 8 && showbubble) {
        hintCount = 0;
        showbubble = false;
        // Quoby counts as waiting from the moment her bubble appears, not from when askLater
        // queued it, so a wrong drop in between is not charged to her through this flag.
        quobyHintCalled = true;
        if (auto* hint = placedClip("hint")) {
            hint->visible = true;
            hint->gotoAndPlay(2);
        }
    }
    indications();
}

void Step3::indications() {
    // Runs on each tick while something is carried, so the hand follows the request even if the
    // bubble becomes ready after the lift. The tests therefore have to stand being repeated:
    // setting the same hand frame or the same ghost again changes nothing that matters.
    if (!dragObject) return;
    const std::string copy = dragObject->name;
    if ((copy == "Dchicken" && quobyAsks("h_chicken")) || (copy == "Drice" && quobyAsks("h_rice")) ||
        (copy == "Dcake" && quobyAsks("h_cake")))
        setHand(20);
    if (copy == "Dfish" && momAsks("h_fish")) setHand(21);
    if (copy == "Ddinknife2" && quobyAsks("h_dinknife")) setHand(23);
    const std::string home = targetObject ? targetObject->name : std::string();
    // Shows the plate's bowl half transparent as a target. putOnPlate makes it solid if the drop
    // is accepted, and afterReturn hides it again if the bowl goes back.
    auto ghost = [this](const char* bowl) {
        if (auto o = placed(bowl)) {
            o->visible = true;
            o->alpha = 0.5;
        }
        if (auto* c = placedClip(bowl)) c->gotoAndStop(1);
    };
    if (copy == "Dbowl1" && home == "bowl1" && momAsks("h_bowl1")) ghost("pbowl1");
    if (copy == "Dbowl2" && home == "bowl2" && quobyAsks("h_bowl2")) ghost("pbowl2");
    if (copy == "Dfish" && quobyAsks("h_fish")) {
        // She does not eat fish: she says no before it reaches her, and it can only go back.
        quobyHintCalled = false;
        hide("hint");
        sendTo("quoby", "sayno");
        hide("plate2");
        playEffects("sayno");
    }
}

// currentBaby starts as "quoby" and dropBaby changes it to "quoby1" once she is set by her chair,
// so the idle moods play on the figure then in use. Her waiting flag is passed in because
// watchNeedsDemand ties the watching mood to a request.
void Step3::babyReaction() {
    IdleMoods moods;
    moods.watchNeedsDemand = true;
    if (auto* baby = placedClip(currentBaby)) idleReaction(*this, *baby, responseTime, moods, quobyHintCalled);
}

// ---- mom's dialogue ----

void Step3::NextAction() {
    // The label mom's bubble holds decides the step, and a label not listed does nothing. Several
    // branches only arm a hand frame that another method waits for: 2 leads to tapQuobyPrays, 11
    // to tapMomCutsFish, 12 to tapQuobyCuts, 17 to tapMomWipesFace, and 13 to the lift in
    // specialPickUp. h_momsay6 takes two calls, as it shows napkindiag and the next call acts on
    // that.
    const std::string said = innerLabel(placedClip("mhint"));
    if (said == "h_momsay") {
        sendTo("quoby", "tense");
        sendTo("mom", "normal");
        responseTime = 0;
        // takenState left her spoon at "invisible" when it was lifted for the early try. The clip
        // is reset here, before dropSoupspoon1 leads to the second request for it.
        sendTo("soupspoon2", 1);
        setHand(2);
        quobyHintCalled = true;
        hide("mhint");
    } else if (said == "h_momsay2") {
        sendTo("quoby", "yeah");
        sendTo("mom", "normal");
        momAsksFor("h_dinknife1");
        playEffects("yes");
        stopSounds({S::SOUND_CUT});
    } else if (said == "h_momsay4") {
        playEffects("watch");
        sendTo("quoby", "watchdinknife");
        setHand(11);
        quobyHintCalled = true;
        hide("mhint");
    } else if (said == "h_momsay5") {
        playEffects("watch");
        sendTo("quoby", "watchdinknife");
        sendTo("mom", "askquoby1");
        setHand(12);
        quobyHintCalled = true;
        hide("mhint");
    } else if (said == "h_momsay6") {
        sendTo("mom", "sayno");
        showMHint("napkindiag");
        playEffects("look");
    } else if (said == "napkindiag") {
        sendTo("mom", "tense");
        hide("mhint");
        momHintCalled = true;
        setHand(17);
    } else if (said == "noisediag") {
        show("plate1");
        sendTo("quoby", "eatsoup");
        sendTo("mom", "normal");
        hide("mhint");
    } else if (said == "doordiag") {
        sendTo("doorbell", 1);
        stopSounds({S::SOUND_BELL});
        sendTo("mom", "tense");
        show("plate1");
        sendTo("plate1", "cutfish");
        setHand(13);
        quobyHintCalled = true;
        hide("mhint");
    }
}

// ---- bubbles and voices ----

void Step3::unlock(std::string& slot, const char* item) {
    // Closing the old item before opening the new one keeps at most one tool open per slot. Quoby
    // and mom have separate slots, pickItem and MpickItem, so a request from one does not close
    // what the other is waiting for. With a null item the slot is left empty.
    if (!slot.empty()) setInput(placed(slot), false, false);
    slot.clear();
    if (!item) return;
    if (auto o = placed(item)) o->mouseEnabled = true;
    slot = item;
}

// Only the label and the open item change here; the bubble itself is shown by tailSteps. The tool
// can thus be pressed a little before the bubble appears, but its drop rule still asks whether the
// bubble is ready.
void Step3::showHint(const std::string& content) {
    setInnerLabel(placedClip("hint"), content);
    auto it = quobyItems().find(content);
    unlock(pickItem, it == quobyItems().end() ? nullptr : it->second);
}

// Resetting hintCount is what gives the full 8 tick delay. Without it a counter already past 8
// would bring the new bubble up on the next tick, on top of the reaction just started.
void Step3::askLater(const std::string& content) {
    showbubble = true;
    hintCount = 0;
    showHint(content);
}

// Unlike Quoby's bubble, mom's is shown at once, with no wait in tailSteps. That is why momAsksFor
// can set momHintCalled in the same step.
void Step3::showMHint(const std::string& content) {
    showBubble(placedClip("mhint"), content);
    auto it = momItems().find(content);
    unlock(MpickItem, it == momItems().end() ? nullptr : it->second);
}

// These requests are answered by touching Quoby, not by bringing her a thing, so the hand has to
// point. Frame 14 arms tapQuobyWipesFace and 9 arms tapQuobyLaysForkDown. h_dinfork gets the hand
// only while mom holds her own fork; before that, Quoby wants the fork from the table.
void Step3::actHint() {
    const std::string asked = innerLabel(placedClip("hint"));
    if (asked == "h_quoby1") {
        show("hand");
        setHand(14);
    } else if (asked == "h_horse") {
        show("hand");
        setHand(16);
    } else if (asked == "h_dinfork" && shows("mom", "holddinfork")) {
        show("hand");
        setHand(9);
    }
}

void Step3::MomSound() {
    // napkindiag has no voice here because NextAction plays "look" itself as it shows that bubble.
    // A label not in the table stays silent.
    static const std::map<std::string, const char*> lines = {
        {"h_momsay", "praytime"}, {"soupdiag", "wait"},  {"noisediag", "dont"}, {"h_momsay2", "look"},
        {"h_momsay4", "letseat"}, {"h_momsay5", "turn"}, {"doordiag", "dont"},  {"h_momsay6", "momno"},
    };
    auto it = lines.find(innerLabel(placedClip("mhint")));
    if (it != lines.end()) playEffects(it->second);
}

bool Step3::quobyAsks(const char* content) const { return bubbleReady(placedClip("hint"), content); }
bool Step3::momAsks(const char* content) const { return bubbleReady(placedClip("mhint"), content); }
bool Step3::onQuoby() const { return overlaps(dragObject, hitOf("quoby", "babyhit")); }
bool Step3::onMom() const { return overlaps(dragObject, hitOf("mom", "momhit")); }

// ---- the tooltip ----

void Step3::onMove(eng::Event& event) {
    // Stored before the early return, so strng follows the pointer even while something is carried
    // and no name is shown.
    strng = event.target ? event.target->name : std::string();
    if (dragObject) return;
    static const std::map<std::string, const char*> names = {
        {"vegsoup", "vegsoup"},     {"fish", "fish"},         {"cake", "cake"},           {"rice", "rice"},
        {"water", "water"},         {"chicken", "chicken"},   {"bowl1", "bowl"},          {"bowl2", "bowl"},
        {"tbspoon1", "tbspoon"},    {"tbspoon2", "tbspoon"},  {"soupspoon1", "soupspoon"}, {"soupspoon2", "soupspoon"},
        {"dinknife1", "dinknife"},  {"dinknife2", "dinknife"}, {"desknife1", "desknife"}, {"desknife2", "desknife"},
        {"dinfork1", "dinfork"},    {"dinfork2", "dinfork"},  {"desfork1", "desfork"},    {"desfork2", "desfork"},
        {"glass1", "glass"},        {"glass2", "glass"},      {"napkin1", "napkin"},      {"napkin2", "napkin"},
    };
    auto tool = placed("tool");
    if (!tool) return;
    auto it = names.find(strng);
    auto over = it == names.end() ? nullptr : placed(strng);
    // Anything without a name moves the label far off the stage instead of hiding it; pickUp does
    // the same with -300. Over bowl2 at y 300, the label would show "bowl" at y 220.
    if (!over) {
        tool->x = -500;
        return;
    }
    if (auto* c = clipOf(tool)) c->gotoAndStop(it->second);
    tool->x = over->x;
    tool->y = over->y - 80;
}

// ---- drops: one rule a carried copy, in the order of the rules ----

bool Step3::dropRules(eng::Event&) {
    // A rule makes all its checks first and returns false before changing anything, so a refused
    // drop leaves bubbles, hand and flags as they were. Keep that order when adding one.
    // dragObject is dereferenced below and must be set when this is called.
    static const DropRule<Step3> rules[] = {
        {"Dsoupspoon2", &Step3::dropSoupspoon2}, {"Dsoupspoon1", &Step3::dropSoupspoon1},
        {"Dnapkin1", &Step3::dropNapkin1},       {"Dnapkin2", &Step3::dropNapkin2},
        {"Dbowl1", &Step3::dropBowl1},           {"Dbowl2", &Step3::dropBowl2},
        {"Dvegsoup", &Step3::dropVegsoup},       {"Dtbspoon2", &Step3::dropTbspoon2},
        {"Dfish", &Step3::dropFish},             {"Dchicken", &Step3::dropChicken},
        {"Ddinfork2", &Step3::dropDinfork2},     {"Ddinfork1", &Step3::dropDinfork1},
        {"Ddinknife1", &Step3::dropDinknife1},   {"Ddinknife2", &Step3::dropDinknife2},
        {"Drice", &Step3::dropRice},             {"Dbaby", &Step3::dropBaby},
        {"Dwater", &Step3::dropWater},           {"Dglass2", &Step3::dropGlass2},
        {"Dcake", &Step3::dropCake},             {"Ddesknife2", &Step3::dropDesknife2},
        {"Ddesfork2", &Step3::dropDesfork2},
    };
    return dropByRule(*this, *dragObject, rules);
}

void Step3::quobysDemandMet() {
    hide("hint");
    quobyHintCalled = false;
}

void Step3::momsDemandMet() {
    hide("mhint");
    momHintCalled = false;
}

void Step3::momAsksFor(const std::string& content) {
    momHintCalled = true;
    showMHint(content);
}

void Step3::momEatsOn() {
    sendTo("mom", "eatfish");
    // The inner clip is looked up after mom has been sent to "eatfish", since it belongs to what
    // she shows then. It enters at "continueeat", and nothing happens if it is not there.
    if (auto* eating = clipOf(hitOf("mom", "eating"))) eating->gotoAndPlay("continueeat");
}

// False when the thing was carried without a home. It must be asked before accept, while the drag
// still stands.
bool Step3::takenFrom(const char* home) const { return targetObject && targetObject->name == home; }

// Lifting Quoby hides the bubble, so this leaves visibility out and asks only that the bubble had
// played to "end" with this content.
bool Step3::quobyAskedBeforeLift(const char* content) const {
    auto* hint = placedClip("hint");
    return hint && hint->currentLabel() == "end" && innerLabel(hint) == content;
}

void Step3::putOnPlate(const char* bowl) {
    show(bowl);
    if (auto o = placed(bowl)) o->alpha = 1;
}

void Step3::dishOnPlate(const char* dish) {
    // Frame 1 matches no tap row and no lift test, so setting it leaves nothing armed on the hand.
    setHand(1);
    quobysDemandMet();
    sendTo("quoby", "normal");
    sendTo("plate2", dish);
}

bool Step3::dropSoupspoon2() {
    if (!quobyAsks("h_soupspoon") || !onQuoby() || !takenFrom("soupspoon2")) return false;
    quobysDemandMet();
    if (shows("mom", "holdspoon")) {
        sendTo("quoby", "holdspoon");
        setHand(3);
        // With frame 3 on the hand and mom waiting, the next step is a tap on mom, which runs
        // tapMomEatsSoup.
        momHintCalled = true;
        accept();
    } else {
        // Mom has no spoon yet: Quoby starts before grace, and is taught to wait.
        sendTo("quoby", "takesoup");
        hide("plate2");
        gameScore += 100;
        sendTo("gameBar", 6);
        removeDragObject();
    }
    return true;
}

bool Step3::dropSoupspoon1() {
    if (!momAsks("h_soupspoon1") || !onMom() || !takenFrom("soupspoon1")) return false;
    momsDemandMet();
    sendTo("mom", "holdspoon");
    accept();
    askLater("h_soupspoon");
    return true;
}

bool Step3::dropNapkin1() {
    if (!momAsks("h_napkin1") || !onMom()) return false;
    momsDemandMet();
    sendTo("mom", "napkin");
    accept();
    return true;
}

bool Step3::dropNapkin2() {
    if (!quobyAsks("h_napkin2") || !onQuoby()) return false;
    quobysDemandMet();
    sendTo("quoby", "napkin");
    accept();
    return true;
}

// Mom's bowl onto her plate when she asks for it; or, lifted off her plate, back to its place.
bool Step3::dropBowl1() {
    // The bowls are cleared by hand frames: 5 lets pbowl1 be lifted, the lift sets 6, and dropping
    // it on bowl1 sets 7, which does the same for pbowl2 through 8 and ends at 1. While mom is
    // still asking for the bowl, putting it down on its own place is refused.
    const bool asked = momAsks("h_bowl1");
    if (asked && overlaps(dragObject, placed("pbowl1")) && takenFrom("bowl1")) {
        hide("mhint");
        putOnPlate("pbowl1");
        sendTo("mom", "normal");
        accept();
        askLater("h_bowl2");
        return true;
    }
    if (asked || !handOn(6) || !overlaps(dragObject, placed("bowl1"))) return false;
    setHand(7);
    momHintCalled = false;
    quobyHintCalled = true;
    // pickUp showed the place as a half transparent ghost, and full alpha makes it the bowl again.
    if (auto o = placed("bowl1")) o->alpha = 1;
    accept();
    return true;
}

// Quoby's bowl likewise.
bool Step3::dropBowl2() {
    const bool asked = quobyAsks("h_bowl2");
    if (asked && overlaps(dragObject, placed("pbowl2")) && takenFrom("bowl2")) {
        hide("hint");
        putOnPlate("pbowl2");
        sendTo("quoby", "normal");
        accept();
        askLater("h_vegsoup");
        return true;
    }
    if (asked || !handOn(8) || !overlaps(dragObject, placed("bowl2"))) return false;
    quobyHintCalled = false;
    setHand(1);
    if (auto o = placed("bowl2")) o->alpha = 1;
    accept();
    sendTo("quoby", "laugh");
    playEffects("laugh");
    return true;
}

// Soup into mom's bowl first, then into Quoby's.
bool Step3::dropVegsoup() {
    // In play the second branch runs first. dropBowl2 queues Quoby's h_vegsoup, filling pbowl2
    // makes mom ask for hers, and filling pbowl1 queues h_tbspoon.
    if (momAsks("h_vegsoup") && overlaps(dragObject, placed("pbowl1"))) {
        hide("mhint");
        sendTo("pbowl1", 2);
        nextFrameOf("vegsoup");
        sendTo("mom", "normal");
        accept();
        askLater("h_tbspoon");
        return true;
    }
    if (!quobyAsks("h_vegsoup") || !overlaps(dragObject, placed("pbowl2"))) return false;
    quobysDemandMet();
    sendTo("pbowl2", 2);
    nextFrameOf("vegsoup");
    sendTo("quoby", "normal");
    momAsksFor("h_vegsoup");
    accept();
    return true;
}

// The table spoon: banged in the soup the first time, then the rice, twice.
bool Step3::dropTbspoon2() {
    if (!quobyAsks("h_tbspoon") || !onQuoby() || !takenFrom("tbspoon2")) return false;
    // Counted only once the drop has passed its checks, so refused spoons do not use up a turn.
    // Counting from 0, the first spoon gives 1 and is banged, the second with rice on the plate
    // gives 2 and "eatrice", the third gives 3 and "eatrice1". The plate is read before any branch
    // hides it.
    ++givespoonCount;
    hide("hint");
    const bool rice = shows("plate2", "rice");
    quobyHintCalled = false;
    if (rice && givespoonCount == 2) {
        sendTo("quoby", "eatrice");
        hide("plate2");
    } else if (rice && givespoonCount == 3) {
        sendTo("quoby", "eatrice1");
        momEatsOn();
        sendTo("dinfork1", 2);
        hide("plate2");
        hide("plate1");
    } else {
        momHintCalled = false;
        sendTo("quoby", "movespoon");
        playEffects("spoon");
        hide("plate2");
        hide("pbowl2");
    }
    accept();
    return true;
}

bool Step3::dropFish() {
    if (!momAsks("h_fish") || !pointerInside(placed("plate1"))) return false;
    setHand(1);
    momsDemandMet();
    sendTo("plate1", "fish");
    // Mom's serving sets the fish to a fixed frame instead of stepping it. The request queued next
    // is Quoby's for the same fish, which indications turns down as soon as it is lifted.
    sendTo("fish", 3);
    accept();
    askLater("h_fish");
    return true;
}

bool Step3::dropChicken() {
    if (!quobyAsks("h_chicken") || !overlaps(dragObject, placed("plate2"))) return false;
    dishOnPlate("chicken");
    nextFrameOf("chicken");
    accept();
    askLater("h_dinfork");
    return true;
}

// Her fork: given back the right way after she laid it down, or first given from the table.
bool Step3::dropDinfork2() {
    if (!quobyAsks("h_dinfork") || !onQuoby()) return false;
    hide("hint");
    // This case comes first because the fork she laid down is carried without a home, so takenFrom
    // would fail for it.
    if (shows("quoby", "nodinfork")) {
        setHand(1);
        sendTo("quoby", "dinforkright");
        quobyHintCalled = true;
        askLater("h_dinknife");
    } else if (takenFrom("dinfork2")) {
        quobyHintCalled = false;
        sendTo("quoby", "holddinfork");
        hide("plate2");
        hide("pbowl2");
        playEffects("cut");
    }
    accept();
    return true;
}

bool Step3::dropDinfork1() {
    if (!momAsks("h_dinfork1") || !onMom() || !takenFrom("dinfork1")) return false;
    momsDemandMet();
    hide("plate2");
    sendTo("mom", "holddinfork");
    hide("plate1");
    accept();
    askLater("h_dinfork");
    return true;
}

bool Step3::dropDinknife1() {
    if (!momAsks("h_dinknife1") || !onMom() || !takenFrom("dinknife1")) return false;
    hide("mhint");
    hide("plate1");
    sendTo("mom", "holddinknife");
    accept();
    // Mom's fork follows her knife at once. Accepting the fork puts her in "holddinfork", the
    // state actHint looks for before pointing at Quoby's fork.
    momAsksFor("h_dinfork1");
    return true;
}

bool Step3::dropDinknife2() {
    if (!quobyAsks("h_dinknife") || !onQuoby() || !takenFrom("dinknife2")) return false;
    setHand(1);
    quobysDemandMet();
    sendTo("quoby", "holddinknife");
    hide("plate2");
    hide("pbowl2");
    accept();
    return true;
}

bool Step3::dropRice() {
    if (!quobyAsks("h_rice") || !overlaps(dragObject, placed("plate2"))) return false;
    dishOnPlate("rice");
    nextFrameOf("rice");
    accept();
    askLater("h_tbspoon");
    return true;
}

// Quoby herself: back on her seat after the doorbell, onto the chair she stands by, or onto the
// horse. Her bubble was hidden when she was lifted.
bool Step3::dropBaby() {
    // Frame 2 has two uses. With empty hands it arms the prayer tap; while Quoby is carried after
    // the doorbell it means she may be set down here. clickActivity ignores taps during a drag, so
    // the two do not meet.
    if (handOn(2) && onQuoby()) {
        quobyHintCalled = true;
        setHand(1);
        showAt("plate2", "rice");
        sendTo("quoby", "tense");
        responseTime = 0;
        sendTo("mom", "normal");
        accept();
        askLater("h_tbspoon");
        return true;
    }
    if (quobyAskedBeforeLift("h_quoby") && overlaps(dragObject, placed("quoby1"))) {
        quobyHintCalled = false;
        setHand(1);
        show("quoby1");
        sendTo("quoby1", "shiftchair");
        sendTo("mom", "tense");
        currentBaby = "quoby1";
        accept();
        return true;
    }
    if (!quobyAskedBeforeLift("h_horse") || !overlaps(dragObject, placed("horse"))) return false;
    setHand(1);
    quobyHintCalled = false;
    sendTo("horse", "happy");
    playEffects("laugh");
    sendTo("mom", "normal");
    accept();
    return true;
}

bool Step3::dropWater() {
    if (!quobyAsks("h_water") || !overlaps(dragObject, placed("glass2"))) return false;
    quobysDemandMet();
    setHand(1);
    // Frame 3 starts the filled glass. Lifting it later steps the clip on, and pickUp reads that
    // frame to choose the copy's picture.
    sendTo("glass2", 3);
    accept();
    return true;
}

bool Step3::dropGlass2() {
    if (!quobyAsks("h_glass") || !onQuoby()) return false;
    quobysDemandMet();
    sendTo("quoby", "drink");
    playEffects("drink");
    accept();
    return true;
}

bool Step3::dropCake() {
    if (!quobyAsks("h_cake") || !overlaps(dragObject, placed("plate2"))) return false;
    dishOnPlate("cake");
    accept();
    askLater("h_desknife");
    return true;
}

bool Step3::dropDesknife2() {
    if (!quobyAsks("h_desknife") || !onQuoby() || !takenFrom("desknife2")) return false;
    quobyHintCalled = true;
    hide("hint");
    hide("plate2");
    sendTo("quoby", "desknifenormal");
    askLater("h_desfork");
    accept();
    return true;
}

bool Step3::dropDesfork2() {
    if (!quobyAsks("h_desfork") || !onQuoby() || !takenFrom("desfork2")) return false;
    quobysDemandMet();
    sendTo("quoby", "desforknormal");
    accept();
    return true;
}

// ---- taps on Quoby and mom, by what the pointing hand shows ----

namespace {

struct TapRow {
    const char* on;
    int hand;
    void (Step3::*act)();
};

}  // namespace

void Step3::clickActivity(const std::string& pressed) {
    if (dragObject) return;
    // A tap acts only when both the place pressed and the hand's frame match a row. Frames 2, 11,
    // 12 and 17 are set in NextAction, 3 in dropSoupspoon2, and 9 and 14 in actHint, so a new row
    // needs a step that sets its frame.
    static const TapRow rows[] = {
        {"babyhit", 2, &Step3::tapQuobyPrays},     {"babyhit", 9, &Step3::tapQuobyLaysForkDown},
        {"babyhit", 12, &Step3::tapQuobyCuts},     {"babyhit", 14, &Step3::tapQuobyWipesFace},
        {"momhit", 3, &Step3::tapMomEatsSoup},     {"momhit", 11, &Step3::tapMomCutsFish},
        {"momhit", 17, &Step3::tapMomWipesFace},
    };
    if (pressed == "babyhit") {
        if (!pointerInside(hitOf("quoby", "babyhit"))) return;
        // Any tap on her answers what she waited for, whatever the hand shows.
        quobyHintCalled = false;
    } else if (pressed == "momhit") {
        if (!pointerInside(hitOf("mom", "momhit"))) return;
    } else {
        return;
    }
    for (const TapRow& row : rows)
        if (pressed == row.on && handOn(row.hand)) {
            (this->*row.act)();
            return;
        }
}

void Step3::tapQuobyPrays() {
    setHand(1);
    sendTo("quoby", "pray");
    sendTo("mom", "pray");
    playEffects("prayer");
    updateScoreBar();
}

// She lays her fork down: it comes to the pointer, to be given back the right way.
void Step3::tapQuobyLaysForkDown() {
    setHand(18);
    sendTo("quoby", "nodinfork");
    // carry is called directly, with no home, because this fork comes from Quoby and not from the
    // table. The h_dinfork bubble is left up on purpose: dropDinfork2 still tests for it when the
    // fork is given back.
    carry(placed("Ddinfork2"), nullptr);
    updateScoreBar();
}

void Step3::tapQuobyCuts() {
    setHand(1);
    sendTo("quoby", "cutchicken");
    hide("plate2");
    hide("pbowl2");
    playEffects("cut");
    updateScoreBar();
}

void Step3::tapQuobyWipesFace() {
    // The same hand frame serves after the cake and after the rice, so what she is showing decides
    // which wiping clip plays. Only the rice case brings her plate back.
    if (shows("quoby", "eatcake")) {
        sendTo("quoby", "cleanface1");
    } else {
        sendTo("quoby", "ricecleanface");
        show("plate2");
        hide("hint");
    }
    setHand(1);
    updateScoreBar();
}

void Step3::tapMomEatsSoup() {
    momHintCalled = false;
    setHand(1);
    sendTo("mom", "eatsoup");
    sendTo("quoby", "momlook");
    updateScoreBar();
    hide("plate1");
    hide("pbowl1");
}

void Step3::tapMomCutsFish() {
    momHintCalled = false;
    quobyHintCalled = false;
    setHand(1);
    sendTo("mom", "cutfish");
    sendTo("quoby", "momlookknife");
    updateScoreBar();
    hide("plate1");
    hide("pbowl1");
    hide("plate2");
    // The plate is hidden first and then set to the chicken, so it already holds the right dish
    // when it is shown again.
    sendTo("plate2", "chicken");
}

void Step3::tapMomWipesFace() {
    momHintCalled = false;
    setHand(1);
    sendTo("mom", "cleanface");
    sendTo("quoby", "ricemomlook");
    updateScoreBar();
    hide("pbowl1");
}

// ---- pick-ups ----

void Step3::pickUp(const eng::ObjectPtr& copy, const eng::ObjectPtr& home) {
    if (!copy) return;
    if (auto tool = placed("tool")) tool->x = -300;
    hide("bighand");
    carry(copy, home);
    // A null home, as when Quoby herself is lifted, leaves nothing on the table to mark as taken.
    if (home) takenState(*home);
    auto ghost = [this](const char* bowl) {
        if (auto o = placed(bowl)) {
            o->visible = true;
            o->alpha = 0.5;
        }
        if (auto* c = placedClip(bowl)) c->gotoAndStop(5);
    };
    const std::string what = copy->name, from = home ? home->name : std::string();
    if (what == "Dbowl1" && from == "pbowl1") ghost("bowl1");
    if (what == "Dbowl2" && from == "pbowl2") ghost("bowl2");
    if (what == "Dwater" && quobyAsks("h_water")) setHand(19);
    if (auto* glass = placedClip("Dglass2")) {
        auto* full = placedClip("glass2");
        // takenState has already moved glass2 on by one, so a glass standing at frame 4 reads 5
        // here and the copy gets picture 2. Moving this test above takenState would pick the wrong
        // picture.
        glass->gotoAndStop(what == "Dglass2" && full && full->currentFrame() == 5 ? 2 : 1);
    }
}

bool Step3::specialPickUp() {
    auto* hint = placedClip("hint");
    // Two lifts share this press. At frame 13, after the doorbell, the hand goes to 2 so dropBaby
    // will take her back to her seat; under the h_quoby bubble it goes to 15 and she is to be
    // taken to quoby1.
    if (str == "babyhit" && (handOn(13) || (shown("hint") && innerLabel(hint) == "h_quoby"))) {
        if (handOn(13)) {
            setHand(2);
            sendTo("quoby", "blank");
            show("plate2");
            sendTo("plate2", "rice");
        } else {
            hide("hint");
            sendTo("quoby", "blank");
            setHand(15);
        }
        pickUp(placed("Dbaby"), nullptr);
        return true;
    }
    if (str == "quoby1" && quobyAsks("h_horse")) {
        hide("hint");
        sendTo("quoby1", "blank");
        pickUp(placed("Dbaby"), nullptr);
        setHand(22);
        return true;
    }
    if ((str == "pbowl1" && handOn(5)) || (str == "pbowl2" && handOn(7))) {
        const bool moms = str == "pbowl1";
        auto copy = placed(moms ? "Dbowl1" : "Dbowl2");
        // The copy shows frame 2 when the bowl comes off a plate and frame 1 when it comes from
        // its own place. Both lifts use the same copy, so each sets the frame itself.
        if (auto* c = clipOf(copy)) c->gotoAndStop(2);
        setHand(moms ? 6 : 8);
        pickUp(copy, placed(str));
        return true;
    }
    // A copy is named after its home with a D in front, so "rice" lifts "Drice". A thing with no
    // such copy lifts nothing, yet the answer is still true.
    auto copy = find("D" + str);
    if (copy) {
        if (auto* c = clipOf(copy); c && (str == "bowl1" || str == "bowl2")) c->gotoAndStop(1);
        pickUp(copy, find(str));
    }
    return true;
}

// ---- the end of a return ----

void Step3::afterReturn(eng::DisplayObject& home) {
    const std::string& n = home.name;
    auto hideIfHalf = [this](const char* o) {
        if (halfSeen(placed(o))) hide(o);
    };
    if (n == "pbowl1" || n == "pbowl2") {
        // The ghost tells which bowl was being carried. Returning pbowl1 hides the bowl1 ghost and
        // sets the hand from 6 back to 5, without which specialPickUp would refuse to lift it
        // again. For pbowl2 the hand goes from 8 back to 7.
        if (halfSeen(placed("bowl1"))) {
            hide("bowl1");
            setHand(5);
        }
        if (halfSeen(placed("bowl2"))) {
            hide("bowl2");
            setHand(7);
        }
        hideIfHalf("pbowl1");
        hideIfHalf("pbowl2");
    } else if (n == "bowl1" || n == "bowl2") {
        hideIfHalf("pbowl1");
        hideIfHalf("pbowl2");
    }
    const std::string asked = innerLabel(placedClip("hint"));
    // Lifting these while they were asked for had set the hand to show where they go. Once the
    // thing is back, that pointer is cleared.
    if ((n == "water" && asked == "h_water") || (n == "chicken" && asked == "h_chicken") ||
        (n == "rice" && asked == "h_rice") || (n == "cake" && asked == "h_cake") ||
        (n == "dinknife2" && asked == "h_dinknife") || (n == "fish" && innerLabel(placedClip("mhint")) == "h_fish"))
        setHand(1);
    // takenState closed the tool when it was lifted, so whatever each speaker still waits for has
    // to be opened again or the request could not be answered.
    for (const std::string* item : {&pickItem, &MpickItem})
        if (!item->empty())
            if (auto o = placed(*item)) o->mouseEnabled = true;
}

// ---- report ----

void Step3::describe(eng::Json& out) const {
    CarryLevel::describe(out);
    // hintCount makes sense only beside the three flags that follow, since they decide whether it
    // is running towards 10, 8 or 5.
    out.set("hintCount", hintCount);
    out.set("starthint", starthint);
    out.set("showbubble", showbubble);
    out.set("callYeah", callYeah);
    out.set("momHintCalled", momHintCalled);
    out.set("currentBaby", currentBaby);
    out.set("givespoonCount", givespoonCount);
    out.set("eatCount", eatCount);
    out.set("laughCount", laughCount);
    out.set("clapCount", clapCount);
    out.set("drinkCount", drinkCount);
    out.set("moveCount", moveCount);
    out.set("pickItem", pickItem);
    out.set("MpickItem", MpickItem);
    out.set("strng", strng);
}

}  // namespace game
