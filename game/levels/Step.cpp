/*
 * Runs a level from set-up to its end: the per-tick order of clock, score, bar and goal, the
 * shell's buttons, and the hand-over to the next screen. init has to come before the first tick,
 * because it loads levelTime and clears the flags that would hold the ticks back. onEnter then
 * runs the shared steps with the derived level's hooks between them. A level ends through
 * ShowLevelUp or through a lost clock; both set MainClass::levelup, which stops later ticks, and
 * gameOver passes control to the shell.
 */
#include "game/levels/Step.h"

#include <cmath>
#include <cstdio>

#include "engine/runtime.h"
#include "game/levels/Container.h"
#include "game/levels/FrameActions.h"
#include "game/levels/Hints.h"
#include "game/shell/MainClass.h"
#include "game/shell/Settings.h"
#include "game/shell/URLHandler.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

// Read afresh on each call and possibly null, so the callers here test it before use.
SoundController* sound() { return MainClass::soundController; }

void stopAllEffects() {
    if (sound()) sound()->stopAllSoundEffects();
}

}  // namespace

Step::Step(eng::Runtime& runtime, const eng::ClipClass* cls, LevelValues v) : eng::Clip(runtime, cls), values(v) {}

eng::ObjectPtr Step::placed(const std::string& instance) const {
    auto o = getChildByName(instance);
    if (!o) reportUnknown("name \"" + instance + "\"");
    return o;
}

// The insert is also the test: it fails for a text already in the set, so a look-up repeated on
// each tick logs one line and not 25 a second. The set is mutable because the look-ups that report
// are const.
void Step::reportUnknown(const std::string& what) const {
    if (!reported_.insert(what).second) return;
    const std::string line = "level " + std::to_string(values.number) + ": unknown " + what;
    runtime().log(line);
    std::fprintf(stderr, "quoby: %s\n", line.c_str());
}

// A name that exists but is not a clip gives null without a report; only a missing name is logged.
eng::Clip* Step::placedClip(const std::string& instance) const {
    auto o = placed(instance);
    return o && o->isClip() ? static_cast<eng::Clip*>(o.get()) : nullptr;
}

void Step::setText(const std::string& instance, const std::string& text) const {
    auto o = placed(instance);
    if (o && o->kind() == std::string_view("TextField")) static_cast<eng::TextField&>(*o).text = text;
}

eng::ObjectPtr Step::hitOf(const char* holder, const char* hit) const {
    auto h = placed(holder);
    if (!h) return nullptr;
    // A missing holder was already reported by placed under its own name. From here on the report
    // joins both names as "holder.hit", also when the holder cannot have children.
    auto found = h->isContainer() ? static_cast<eng::DisplayContainer&>(*h).getChildByName(hit) : nullptr;
    if (!found) reportUnknown("name \"" + std::string(holder) + "." + hit + "\"");
    return found;
}

eng::ObjectPtr Step::findIn(const char* holder, const char* part) const {
    auto h = placed(holder);
    return h && h->isContainer() ? static_cast<eng::DisplayContainer&>(*h).getChildByName(part) : nullptr;
}

void Step::sendTo(const char* clip, const std::string& label) const {
    auto* c = placedClip(clip);
    if (!c) return;
    // A missing label is reported, but the jump is still attempted.
    if (!c->hasLabel(label)) reportUnknown("label \"" + label + "\" of \"" + clip + "\"");
    c->gotoAndStop(label);
}

void Step::sendTo(const char* clip, int frame) const {
    if (auto* c = placedClip(clip)) c->gotoAndStop(frame);
}

void Step::show(const char* instance) const {
    if (auto o = placed(instance)) o->visible = true;
}

void Step::hide(const char* instance) const {
    if (auto o = placed(instance)) o->visible = false;
}

void Step::showAt(const char* clip, const std::string& label) const {
    show(clip);
    sendTo(clip, label);
}

void Step::nextFrameOf(const char* clip) const {
    if (auto* c = placedClip(clip)) c->nextFrame();
}

bool Step::shown(const char* instance) const {
    auto o = placed(instance);
    return o && o->visible;
}

bool Step::shows(const char* clip, const char* label) const {
    auto* c = placedClip(clip);
    if (!c) return false;
    if (!c->hasLabel(label)) reportUnknown("label \"" + std::string(label) + "\" of \"" + clip + "\"");
    return c->currentLabel() == label;
}

bool Step::handOn(int frame) const {
    auto* h = placedClip("hand");
    return h && h->currentFrame() == frame;
}

// The level must sit in a Container that sits in the MainClass. If either cast fails the answer is
// null, and the callers then skip pausing, opening pages through the shell and leaving the level.
MainClass* Step::shell() const {
    auto* host = dynamic_cast<Container*>(parent());
    if (!host) return nullptr;
    return dynamic_cast<MainClass*>(host->parent());
}

// ---- set-up ----

void Step::init() {
    levelTime = values.levelTime;
    getGameTime(levelTime);
    setText("scoreText", std::to_string(gameScore));
    // These flags are static and outlive a level. A levelup left true by the level before would
    // make onEnter return at once.
    MainClass::levelup = false;
    MainClass::babyHappy = false;
    keepPanelPlace();
    checkNames();
    // Last, because the hook may play cues, and playEffects stays silent while levelTime is 0 or
    // levelup is set.
    setInitState();
}

void Step::checkNames() const {
    static const char* const shared[] = {"bighand", "hand", "hint", "gameBar", "scoreText", "txtTime", "btnPause",
                                         "soundBn", "soundBnEffects"};
    // Called just for the report it makes; the result is dropped.
    for (const char* instance : shared) placed(instance);
    placed(values.goalClip);
    for (const char* instance : values.names) placed(instance);
}

// Pads both parts to two digits: 180 gives "03:00" and 65 gives "01:05".
std::string Step::formatTime(int seconds) {
    int minutes = seconds / 60, rest = seconds % 60;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%d:%s%d", minutes < 10 ? "0" : "", minutes, rest < 10 ? "0" : "", rest);
    return buf;
}

void Step::getGameTime(int seconds) { setText("txtTime", formatTime(seconds)); }

// ---- the per-tick handler ----

void Step::onEnter(eng::Event&) {
    // A paused tick changes nothing, so the counters go on from where they stood.
    if (MainClass::levelup || MainClass::Paused) return;
    sendTo("btnPause", 1);
    show("bighand");
    spoonStep();
    setText("scoreText", std::to_string(gameScore));
    orderCountdowns();
    levelClock();
    // A level lost on its clock has left the screen; nothing more of this tick.
    if (lost_) return;
    clockWarning();
    // Runs before barPacing, so the tick that closes the window no longer moves the bar: a window
    // of 20 gives 19 pacing ticks.
    if (barFilling) countDown1();
    barPacing();
    goalCheck();
    // Once the panel is up the pointer stays the system's.
    if (MainClass::levelup) return;
    handCursor();
    idleReactions();
    carryGating();
    tailSteps();
}

void Step::levelClock() {
    if (levelTime <= 0) return;
    // Counts 0 to 24, and the 25th tick takes one second off and starts again at 0.
    if (tempTime < kTicksPerSecond - 1) {
        ++tempTime;
        return;
    }
    tempTime = 0;
    --levelTime;
    getGameTime(levelTime);
    if (levelTime > 0) return;
    auto* goal = placedClip(values.goalClip);
    // A goal reached before the clock ran out still wins, even if completionDelay had not passed
    // yet. levelTime is 0 by then, so no time bonus is added.
    if (goal && goal->currentLabel() == "happy") {
        stopAllEffects();
        runtime().setSystemPointerVisible(true);
        ShowLevelUp();
    } else {
        stopAllEffects();
        MainClass::levelup = true;
        lost_ = true;
        gameOver(LevelEnd::Lost);
    }
}

// In the last 15 seconds the time display pulses warm red, once a second, so that "Time is up!"
// never comes without warning. Only the look changes.
void Step::clockWarning() {
    auto field = placed("txtTime");
    if (!field || field->kind() != std::string_view("TextField")) return;
    auto& text = static_cast<eng::TextField&>(*field);
    // Taken on the first call, before the pulse has changed anything, so that the look can be put
    // back exactly.
    if (!clockColour_) {
        clockColour_ = text.spec.color;
        clockY_ = text.y;
    }
    if (levelTime > 15 || levelTime <= 0) {
        text.spec.color = *clockColour_;
        text.scaleX = text.scaleY = 1;
        text.y = clockY_;
        return;
    }
    constexpr double kPi = 3.14159265358979323846;
    // tempTime is 0 when the shown second changes, so each pulse starts at 0 there, peaks near
    // tick 12 and is almost back to 0 at tick 24.
    const double beat = 0.5 - 0.5 * std::cos(2 * kPi * tempTime / kTicksPerSecond);   // 0 .. 1 .. 0
    const double redness = 0.55 + 0.45 * beat;
    // Moves one colour channel from the scene's value towards the warm one. For a blue of 255 and
    // the target 0x2e (46), redness 0.55 gives 140 and redness 1 gives 46. The result stays
    // between two byte values, so it cannot spill into the next channel.
    auto mix = [&](int shift, int warm) {
        const double from = (*clockColour_ >> shift) & 0xff;
        return static_cast<uint32_t>(std::lround(from + (warm - from) * redness)) << shift;
    };
    text.spec.color = 0xff000000u | mix(16, 0xe5) | mix(8, 0x3b) | mix(0, 0x2e);
    const double s = 1 + 0.1 * beat;   // grows from its left edge, about its middle line
    text.scaleX = text.scaleY = s;
    // Scaling works from the top edge, so y moves by half the growth: a height of 20 at scale 1.1
    // moves up by 1 and keeps its middle line.
    text.y = clockY_ + text.spec.height / 2 * (1 - s);
}

// timeCounter1 is left as it is, so a second success while the bar fills does not restart the
// window: at count 12 of 20, 8 ticks remain.
void Step::updateScoreBar() {
    gameScore += 100;
    MainClass::babyHappy = true;
    barFilling = true;
}

void Step::countDown1() {
    ++timeCounter1;
    if (timeCounter1 == values.fillWindow) {
        timeCounter1 = 0;
        barFilling = false;
        MainClass::babyHappy = false;
    }
}

void Step::barPacing() {
    if (!MainClass::babyHappy) return;
    // happyCount carries over between successes. With a pacing of 3 and a count of 0, the bar
    // steps on ticks 1, 4, 7 and so on, 7 frames in a window of 20. The count then stands at 1, so
    // the next window steps on ticks 3, 6 and on to 18, which makes 6.
    if (happyCount % values.barPacing == 0) {
        happyCount = 1;
        if (auto* bar = placedClip("gameBar")) bar->gotoAndStop(std::min(bar->currentFrame() + 1, bar->totalFrames()));
    } else {
        ++happyCount;
    }
}

// Repeats on each tick while the goal clip shows "happy", so its steps must bear repeating;
// countDown is the one that makes progress. isClickable makes buttonStep refuse the pause button
// from here on.
void Step::goalCheck() {
    auto* goal = placedClip(values.goalClip);
    if (!goal || goal->currentLabel() != "happy") return;
    isClickable = true;
    hide("hint");
    if (values.goalClearsQuobyHint) quobyHintCalled = false;
    if (auto* bar = placedClip("gameBar")) bar->gotoAndStop(std::min(100, bar->totalFrames()));
    // A carry without a home is left to run on. After the drop dragObject is null, so this happens
    // once per carry.
    if (dragObject && targetObject) dropCarriedAtGoal();
    countDown();
}

void Step::dropCarriedAtGoal() {
    if (targetObject->isClip()) static_cast<eng::Clip&>(*targetObject).prevFrame();
    dragObject->visible = false;
    removeDragObject();
}

void Step::countDown() {
    ++timeCounter1;
    // Tested as a lower bound because countDown1 uses the same counter. While the bar still fills,
    // the count rises by 2 a tick and can pass the exact value: from 0 it goes 14, then 16, past
    // 15.
    if (timeCounter1 < values.completionDelay) return;
    hide("bighand");
    runtime().setSystemPointerVisible(true);
    ShowLevelUp();
}

void Step::handCursor() {
    auto hand = placed("bighand");
    if (runtime().systemPointerVisible()) runtime().setSystemPointerVisible(false);
    if (!hand) return;
    eng::Point p = globalToLocal(runtime().pointer());
    hand->x = p.x;
    hand->y = p.y;
    // Put on top again on each tick, so that a child added or raised since then does not cover the
    // glove.
    setChildIndex(hand.get(), numChildren() - 1);
    setInput(hand, false, false);
    hand->hitThrough = true;   // a press lands on what the glove points at
    // Under a finger the glove would stay where the last tap was. It stays "visible" (the rules
    // read that) and is only not drawn until a mouse moves again.
    hand->alpha = runtime().touchInput() ? 0 : 1;
}

void Step::carryGating() {
    auto toggles = {placed("soundBn"), placed("soundBnEffects")};
    auto pause = placed("btnPause");
    if (dragObject) {
        // onEnter shows the glove at the start of the tick, so it has to be hidden again here for
        // as long as the carry lasts.
        hide("bighand");
        for (const auto& t : toggles) setInput(t, false, false);
        if (!isClickable && pause) pause->mouseEnabled = false;
        if (dragObject->name == "Dbaby" && sound())
            for (int id : {SoundController::SOUND_CRY, SoundController::SOUND_WATCH, SoundController::SOUND_SOB,
                           SoundController::SOUND_TENSED, SoundController::SOUND_CLAP, SoundController::SOUND_LAUGH})
                sound()->stopSound(id);
    } else {
        for (const auto& t : toggles) setInput(t, true, true);
        if (pause) pause->mouseEnabled = true;
    }
}

// Lets go of the reference but does not take the copy out of the scene, so a later look-up by name
// can find it again. The engine's drag is stopped only if it is dragging this very copy.
void Step::removeDragObject() {
    if (!dragObject) return;
    if (runtime().dragged() == dragObject) runtime().stopDrag();
    dragObject->x = -700;
    dragObject.reset();
}

// ---- level end ----

void Step::ShowLevelUp() {
    // Two calls can fall in one tick: levelClock wins on the last second, and goalCheck then lets
    // countDown finish in the same pass. Without the guard the bonus, stars and panel would be
    // handled twice.
    if (levelUpStarted_) return;
    levelUpStarted_ = true;
    hide("bighand");
    MainClass::levelup = true;
    stopAllEffects();
    // 40 seconds left give 200 points.
    if (levelTime > 0) bonusScore = 5 * levelTime;
    eng::Clip* panel = putUpPanel();
    if (panel) {
        auto write = [&](const char* field, int value) {
            auto t = panel->findDescendant(field);
            if (t && t->kind() == std::string_view("TextField")) static_cast<eng::TextField&>(*t).text = std::to_string(value);
        };
        write("levelScore", gameScore);
        write("bonusScore", bonusScore);
    }
    // Has to follow putUpPanel, because it finds the panel by name to set the smiley. The panel is
    // played only after its texts and smiley are in place.
    calculateStar();
    if (panel) panel->gotoAndPlay(2);
    MainClass::isLevelUp = true;
    // The panel covers the stage, pause button included; the sound toggles stay reachable above it.
    for (const char* toggle : {"soundBn", "soundBnEffects"})
        if (auto t = placed(toggle)) {
            // carryGating may have switched the toggles off during a carry, and it no longer runs
            // once levelup is set.
            setChildIndex(t.get(), numChildren() - 1);
            setInput(t, true, true);
        }
}

// The panel's place among the level's objects, where a scene would put it: over everything it
// placed but the hand cursor. Until the level ends an empty clip of the panel's name holds it.
void Step::keepPanelPlace() {
    if (find("levelUp")) return;
    // Made without a class on purpose: putUpPanel tells this placeholder from the real panel by
    // that.
    auto place = std::make_shared<eng::Clip>(runtime(), nullptr);
    place->name = "levelUp";
    place->stop();
    setInput(place, false, false);
    auto hand = placed("bighand");
    addChildAt(place, hand ? getChildIndex(hand.get()) : numChildren());
}

// The panel takes its place when the level ends; it rests on frame 1 until it is played.
eng::Clip* Step::putUpPanel() {
    auto* known = clipOf(find("levelUp"));
    if (known && known->clipClass()) return known;
    auto panel = runtime().createClip(kPanelClass);
    if (!panel) return nullptr;
    panel->name = "levelUp";
    int at = numChildren();
    if (known) {
        // The index is read before the removal, which may also destroy the placeholder, so known
        // is not used after it.
        at = getChildIndex(known);
        removeChild(known);
    } else if (auto hand = placed("bighand")) {
        at = getChildIndex(hand.get());
    }
    addChildAt(panel, at);
    return panel.get();
}

void Step::calculateStar() {
    // 31 seconds or more give 3 stars, 16 to 30 give 2, and less gives 1. The smiley's frames run
    // the other way: 3 stars show frame 1 and 1 star shows frame 3.
    int stars = levelTime > 30 ? 3 : levelTime >= 16 ? 2 : 1;
    int face = 4 - stars;
    if (auto* panel = placedClip("levelUp")) {
        auto smiley = panel->findDescendant("mySmiley");
        if (smiley && smiley->isClip()) static_cast<eng::Clip&>(*smiley).gotoAndStop(face);
    }
    MainClass::star = stars;
    MainClass::starCount = static_cast<int>(MainClass::starCount + MainClass::star);
    stopAllEffects();
}

void Step::showScore() {
    if (values.storedTotal) *values.storedTotal = gameScore + bonusScore;
}

void Step::gameOver(LevelEnd end) {
    MainClass* doc = shell();
    if (!doc) return;
    showScore();
    if (end == LevelEnd::Won) {
        // Raised before the shell is asked for the next screen. Without a shell gameOver has
        // already returned, with neither the total nor the level number changed.
        ++MainClass::currentLevel;
        if (!values.last) doc->createTutorial();
        else doc->startGame();
    } else {
        removeListeners();
        stopAllEffects();
        doc->createYouLose();
    }
}

// ---- presses ----

void Step::onDown(eng::Event& event) {
    // A press without a target becomes an empty name, which matches no button, but afterButtons
    // still gets the event.
    str = event.target ? event.target->name : std::string();
    buttonStep(str);
    afterButtons(event);
}

void Step::buttonStep(const std::string& pressed) {
    if (pressed == "btnNext") {
        auto* panel = placedClip("levelUp");
        auto on = panel ? panel->currentFrameLabel() : std::nullopt;
        // The next button counts only while the panel stands on the frame labelled "middle"; a
        // missing panel or a frame without a label refuses the press.
        if (!on || *on != "middle") return;
        if (sound()) sound()->playSound(SoundController::SOUND_CLICK);
        // Keeps a second press on the button from raising currentLevel twice.
        mouseEnabled = false;
        gameOver(LevelEnd::Won);
        MainClass::isLevelUp = false;
        return;
    }
    // Every level's pause button pauses: each level shows the same button.
    if (pressed == "btnPause") {
        if (isClickable) return;
        hide("bighand");
        // The button stays on frame 2 through the pause; the first tick afterwards sends it back
        // to frame 1.
        sendTo("btnPause", 2);
        if (!MainClass::Paused && MainClass::startPause)
            if (MainClass* doc = shell()) doc->pauseGame();
        return;
    }
    if (!values.linkButtons) return;
    if (pressed == "plumKinGames") {
        if (MainClass* doc = shell()) doc->playMoreGames();
    } else if (pressed == "btnLogo") {
        URLHandler::open(runtime(), settings::kLevelLogoPage);
    } else if (pressed == "button_FB") {
        URLHandler::open(runtime(), settings::kLevelSocialPage);
    }
}

// ---- sound cues ----

void Step::playEffects(const std::string& cue) {
    if (levelTime <= 0 || MainClass::levelup || !sound()) return;
    // The common words come first, so a level cannot replace one of them with its own sound.
    if (auto id = commonEffect(cue)) {
        sound()->playSound(*id);
    } else if (values.cues) {
        if (auto own = values.cues->find(cue); own != values.cues->end()) sound()->playSound(own->second);
    }
}

// ---- report ----

void Step::describe(eng::Json& out) const {
    // An empty reference is reported as an empty value, so the key is there in either case.
    auto nameOf = [](const eng::ObjectPtr& o) { return o ? eng::Json(o->name) : eng::Json(); };
    out.set("levelNumber", values.number);
    out.set("levelTime", levelTime);
    out.set("tempTime", tempTime);
    out.set("gameScore", gameScore);
    out.set("bonusScore", bonusScore);
    out.set("timeCounter1", timeCounter1);
    out.set("barFilling", barFilling);
    out.set("happyCount", happyCount);
    out.set("isClickable", isClickable);
    out.set("quobyHintCalled", quobyHintCalled);
    out.set("responseTime", responseTime);
    out.set("str", str);
    out.set("dragObject", nameOf(dragObject));
    out.set("targetObject", nameOf(targetObject));
}

}  // namespace game
