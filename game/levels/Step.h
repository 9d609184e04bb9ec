// The base of the four levels: the machinery they share for the clock, the score, the happiness
// bar, the goal, the level-up panel and the end of the level. A level adds its own rules through
// the hooks below; the order of the per-tick steps is fixed here.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace game {

class MainClass;

// A level's own cue words and the sounds they play.
using CueSounds = std::map<std::string, int>;

// What the four levels differ in.
struct LevelValues {
    int number = 1;
    int levelTime = 180;        // seconds
    int barPacing = 3;          // K: ticks per bar frame while the bar fills
    int fillWindow = 20;        // N: ticks a success keeps the bar filling
    int completionDelay = 15;   // D: ticks from the goal to the panel
    const char* goalClip = "quoby";
    bool goalClearsQuobyHint = true;
    bool linkButtons = true;    // the studio's link buttons placed in the scene
    const char* moreGamesName = "plumkinGames";   // the studio's button, as the scene names it
    double* storedTotal = nullptr;   // where the shell keeps the level's total
    bool last = false;          // after it comes the win screen, not the next tutorial
    const CueSounds* cues = nullptr;   // the level's own cue words, beyond the common ones
    // The instances its rules and clips name, beyond the shared ones: the scene is checked for
    // them when the level starts, so that a name the art lacks is said before it is needed.
    std::span<const char* const> names;
};

class Step : public eng::Clip {
public:
    static constexpr int kTicksPerSecond = 25;
    // The level-done panel: made when the level ends (placed in the scene, its art would be held
    // all through the level), so the shell expects its class just before.
    static constexpr const char* kPanelClass = "Levelup_371";

    Step(eng::Runtime& runtime, const eng::ClipClass* cls, LevelValues values);

    const LevelValues values;

    // The contract with the level host.
    virtual void init();
    virtual void onDown(eng::Event& event);
    virtual void onUp(eng::Event&) {}
    virtual void onMove(eng::Event&) {}
    virtual void onOut(eng::Event&) {}
    virtual void onRoll(eng::Event&) {}
    virtual void onEnter(eng::Event& event);

    void updateScoreBar();
    void ShowLevelUp();
    void calculateStar();
    void showScore();
    // How a level ends: won (the panel's next button) or lost (the clock ran out).
    enum class LevelEnd { Won, Lost };
    void gameOver(LevelEnd end);
    virtual void removeListeners() {}
    // Plays the effect of a cue word, unless the level is over; unknown words play nothing.
    void playEffects(const std::string& cue);
    // Ends a carry: the copy stops following the pointer and is parked off-stage.
    void removeDragObject();

    // The scene by instance names, for the rules and the frame actions: a placed object, as a clip,
    // a hit area inside a placed clip; sending a clip to a label or a frame (it stays there),
    // showing and hiding, and what is shown. A name or a label the scene does not hold is a fault
    // of the level: the look-up answers null (or does nothing) and says so in the log, once a
    // level and name, as "level N: unknown name "x"" (or "unknown label "y" of "x"").
    eng::ObjectPtr placed(const std::string& instance) const;
    // A placed object that may well be missing, quietly: a name made from what was pressed.
    eng::ObjectPtr find(const std::string& instance) const { return getChildByName(instance); }
    // A part of a placed clip that only some of its frames hold, quietly.
    eng::ObjectPtr findIn(const char* holder, const char* part) const;
    eng::Clip* placedClip(const std::string& instance) const;
    eng::ObjectPtr hitOf(const char* holder, const char* hit) const;
    void sendTo(const char* clip, const std::string& label) const;
    void sendTo(const char* clip, int frame) const;
    void show(const char* instance) const;
    void hide(const char* instance) const;
    void showAt(const char* clip, const std::string& label) const;   // shown, on that label
    void nextFrameOf(const char* clip) const;                        // one frame on
    bool shown(const char* instance) const;
    bool shows(const char* clip, const char* label) const;           // on that label
    // The pointing hand's frame.
    void setHand(int frame) const { sendTo("hand", frame); }
    bool handOn(int frame) const;

    // The level's fields by their names, for the simulator's state report.
    virtual void describe(eng::Json& out) const;

    // Fields every level has.
    int levelTime = 0;
    int tempTime = 0;
    int gameScore = 0;
    int bonusScore = 0;
    int timeCounter1 = 0;
    bool barFilling = false;
    int happyCount = 0;
    bool isClickable = false;
    bool quobyHintCalled = false;
    int responseTime = 0;
    std::string str;            // the name pressed last
    eng::ObjectPtr dragObject;  // the copy being carried
    eng::ObjectPtr targetObject;   // its home

protected:
    // Hooks for a level's own rules, in the order the per-tick handler runs them.
    virtual void setInitState() {}       // the level's own set-up, at the end of init
    virtual void spoonStep() {}          // step 3
    virtual void orderCountdowns() {}    // step 5
    virtual void handCursor();           // step 10
    virtual void idleReactions() {}      // step 11
    virtual void carryGating();          // step 12
    virtual void tailSteps() {}          // step 13
    // What a press does after the shell's buttons: drops, click actions, pick-ups.
    virtual void afterButtons(eng::Event&) {}
    // The goal was reached while a copy was carried: its home steps back and the copy goes.
    virtual void dropCarriedAtGoal();

    void setText(const std::string& instance, const std::string& text) const;
    // The document, when this level runs inside a host inside the document.
    MainClass* shell() const;

    void getGameTime(int seconds);
    static std::string formatTime(int seconds);

private:
    void levelClock();
    void clockWarning();
    void countDown1();
    void countDown();
    void barPacing();
    void goalCheck();
    void buttonStep(const std::string& pressed);
    void keepPanelPlace();
    eng::Clip* putUpPanel();
    bool levelUpStarted_ = false;
    // The time display as the scene drew it, before the last seconds' pulse.
    std::optional<uint32_t> clockColour_;
    double clockY_ = 0;
    bool lost_ = false;
    void reportUnknown(const std::string& what) const;
    void checkNames() const;
    mutable std::set<std::string> reported_;
};

}  // namespace game
