/*
 * Runs the game from one root clip: its frame 4 action calls Main, which sets up sound and the
 * pause overlay, and the welcome screen follows once the clip is on the stage. From there a create
 * function prepares its screen, playTransition drops what it replaces, and removeTransition puts
 * it up, records it in shown_ and names the art to make ready next. Progress, scores and sound
 * switches are static, so levels and screens share them without a pointer to the document. Pausing
 * lays an overlay with a still picture over the level and leaves shown_ alone.
 */
#include "game/shell/MainClass.h"

#include "engine/runtime.h"
#include "game/levels/Container.h"
#include "game/levels/Step.h"
#include "game/porting/StartUp.h"
#include "game/shell/PauseScreen.h"
#include "game/shell/Screens.h"
#include "game/shell/URLHandler.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

// Stands in for a platform without any sound output: every start is lost.
class SilentAudio : public eng::AudioDevice {
public:
    eng::SoundHandle load(const std::string&) override { return -1; }
    std::optional<eng::ChannelId> start(eng::SoundHandle, int, double) override { return std::nullopt; }
    void stop(eng::ChannelId) override {}
    void setVolume(eng::ChannelId, double) override {}
    bool isPlaying(eng::ChannelId) const override { return false; }
    // Kept although nothing sounds, so that a caller reading the volume back gets what it set.
    void setGlobalVolume(double v) override { global_ = v; }
    double globalVolume() const override { return global_; }

private:
    double global_ = 1;
};

}  // namespace

// None falls out to the empty string. The switch has no default, so a compiler can warn when a new
// kind is left out.
const char* screenName(ScreenKind screen) {
    switch (screen) {
        case ScreenKind::None: break;
        case ScreenKind::Welcome: return "welcome";
        case ScreenKind::Instruction: return "instruction";
        case ScreenKind::Credits: return "credits";
        case ScreenKind::Tutorial: return "tutorial";
        case ScreenKind::Level: return "level";
        case ScreenKind::YouWin: return "youwin";
        case ScreenKind::YouLose: return "youlose";
    }
    return "";
}

// Not an owner: it points at the controller held by a document's ownedController_, and is null
// until Main has run.
SoundController* MainClass::soundController = nullptr;
int MainClass::currentLevel = 1;
double MainClass::star = 0;
int MainClass::starCount = 0;
double MainClass::totalScore1 = 0;
double MainClass::totalScore2 = 0;
double MainClass::totalScore3 = 0;
double MainClass::totalScore4 = 0;
int MainClass::finalScore = 0;
bool MainClass::levelup = false;
bool MainClass::isLevelUp = false;
bool MainClass::Paused = false;
bool MainClass::startPause = true;
bool MainClass::babyHappy = false;
bool MainClass::musicOff = false;
bool MainClass::soundOff = false;

void MainClass::resetGameState() {
    // Only forgets the pointer; the document that made the controller destroys it.
    soundController = nullptr;
    currentLevel = 1;
    star = 0;
    starCount = 0;
    totalScore1 = totalScore2 = totalScore3 = totalScore4 = 0;
    finalScore = 0;
    levelup = isLevelUp = Paused = babyHappy = false;
    startPause = true;
    musicOff = soundOff = false;
}

MainClass::MainClass(eng::Runtime& runtime, const eng::ClipClass* cls) : eng::Clip(runtime, cls) {
    // One document per run: the record starts as at launch.
    resetGameState();
    // The clip is still being constructed and hangs nowhere yet, so the stage comes from the
    // runtime, not from the clip's parents.
    startPorting(runtime, runtime.stage());
}

MainClass::~MainClass() {
    // Compared first, because a newer document may have installed its own controller, which must
    // survive this one's end. The members are destroyed after this body, so the shared pointer is
    // cleared before the controller goes.
    if (soundController == ownedController_.get()) soundController = nullptr;
}

MainClass* MainClass::of(const eng::DisplayObject* object) {
    // The search starts with the object itself, so a document passed in is its own answer, and
    // null gives null.
    for (const eng::DisplayObject* o = object; o; o = o->parent())
        if (auto* doc = dynamic_cast<const MainClass*>(o)) return const_cast<MainClass*>(doc);
    return nullptr;
}

// ---- start-up ----

void MainClass::Main() {
    eng::AudioDevice* audio = runtime().platform().audio;
    if (!audio) {
        silentAudio_ = std::make_unique<SilentAudio>();
        audio = silentAudio_.get();
    }
    // ownedController_ is declared after silentAudio_ and so destroyed before it: the fallback
    // device outlives the controller that was given it.
    ownedController_ = std::make_unique<SoundController>(*audio);
    soundController = ownedController_.get();
    // Made once and kept for the whole run. When the clip can't be made the field stays null, and
    // pauseGame then shows no overlay.
    pauseScreen = std::dynamic_pointer_cast<PauseScreen>(runtime().createClip("PauseScreen"));
    if (pauseScreen) pauseScreen->name = "pauseScreen";
    // The stage is 800 x 480 already; the platform clips what the document draws to it.
    initialise();
    // Not on the stage yet: try again on each tick until initialise gets through. The id check
    // keeps a second call from adding a second listener.
    if (shown_ == ScreenKind::None && initialiseListener_ < 0)
        initialiseListener_ = addEventListener(eng::EventType::Tick, [this](eng::Event&) { initialise(); });
}

void MainClass::initialise() {
    // Both conditions make repeated calls harmless: nothing happens before the clip is on the
    // stage, nor once a screen is up.
    if (!onStage() || shown_ != ScreenKind::None) return;
    runtime().setFocus(shared_from_this());
    if (initialiseListener_ >= 0) {
        removeEventListener(initialiseListener_);
        initialiseListener_ = -1;
    }
    createWelcome();
}

// ---- display bookkeeping ----

void MainClass::putUp(const eng::ObjectPtr& screen) {
    if (!screen) return;
    if (screen->parent() != this) addChild(screen);
    // Index 0 is the back, so a new screen slides in under whatever else hangs on the document,
    // such as the pause overlay.
    setChildIndex(screen.get(), 0);
}

// Taken by value: this copy holds the object through the removal, whatever happens to the caller's
// field, and the caller resets that field itself.
void MainClass::drop(eng::ObjectPtr screen) {
    if (!screen) return;
    // It may be the one whose handler is running now.
    runtime().keepAlive(screen);
    if (screen->parent()) screen->parent()->removeChild(screen.get());
}

void MainClass::dropWelcome() {
    if (!welcome) return;
    // The laugh belongs to the welcome screen and would otherwise run on into the next one. It is
    // stopped only if the screen was really up.
    if (welcome->parent() && soundController) soundController->stopSound(SoundController::SOUND_LAUGH);
    drop(welcome);
    welcome.reset();
}

void MainClass::dropContainer() {
    if (!container) return;
    // Comes first, while the host is still in the tree and the field still holds it.
    container->removeListeners();
    drop(container);
    container.reset();
}

eng::ObjectPtr MainClass::shownScreen() const {
    switch (shown_) {
        case ScreenKind::None: break;
        case ScreenKind::Welcome: return welcome;
        case ScreenKind::Instruction: return instruction;
        case ScreenKind::Credits: return creditScreen;
        case ScreenKind::Tutorial: return tutorial;
        case ScreenKind::YouWin: return youWin;
        case ScreenKind::YouLose: return youLose;
        // For a level this is the step inside the host, not the host itself; without a host it is
        // null.
        case ScreenKind::Level: return container ? container->step : nullptr;
    }
    return nullptr;
}

// The overlay exists from Main onwards, so its existence says nothing; only its parent tells
// whether it is up.
bool MainClass::pauseShown() const { return pauseScreen && pauseScreen->parent() == this; }

// ---- screen flow ----

void MainClass::resetScore() {
    finalScore = 0;
    totalScore1 = totalScore2 = totalScore3 = totalScore4 = 0;
    star = 0;
    starCount = 0;
}

void MainClass::createWelcome() {
    // Done here because the Welcome case of playTransition doesn't drop the level host.
    dropContainer();
    if (!welcome) {
        welcome = std::dynamic_pointer_cast<Welcome>(runtime().createClip("Welcome"));
        if (welcome) welcome->name = "welcome";
    }
    if (welcome) welcome->init();
    resetScore();
    // With none of these four held, as at launch, there is nothing to replace, and the else branch
    // does the same closing steps as removeTransition: put up, record, expect.
    if (youWin || instruction || youLose || creditScreen) playTransition(ScreenKind::Welcome);
    else {
        putUp(welcome);
        shown_ = ScreenKind::Welcome;
        expectNextScreens();
    }
    if (soundController) {
        // Must come before the laugh, or it would cut that off too.
        soundController->stopAllSoundEffects();
        soundController->playMusic(SoundController::MUSIC_WELCOME);
        soundController->playSound(SoundController::SOUND_LAUGH);
    }
}

void MainClass::createInstruction() {
    // The clip is made on first use and reused while the field holds it; init runs at each
    // showing. The other screens follow the same pattern.
    if (!instruction) {
        instruction = std::dynamic_pointer_cast<Instruction>(runtime().createClip("Instruction"));
        if (instruction) instruction->name = "instruction";
    }
    if (instruction) instruction->init();
    playTransition(ScreenKind::Instruction);
}

void MainClass::createCreditScreen() {
    if (!creditScreen) {
        creditScreen = std::dynamic_pointer_cast<CreditScreen>(runtime().createClip("CreditScreen"));
        if (creditScreen) creditScreen->name = "creditScreen";
    }
    if (creditScreen) creditScreen->init();
    playTransition(ScreenKind::Credits);
}

void MainClass::createTutorial() {
    if (!tutorial) {
        tutorial = std::dynamic_pointer_cast<Tutorial>(runtime().createClip("Tutorial"));
        if (tutorial) tutorial->name = "tutorial";
    }
    if (tutorial) tutorial->init();
    playTransition(ScreenKind::Tutorial);
    if (!soundController) return;
    // The level's music starts with its tutorial; startLevel asks for none. A level outside 1 to 4
    // leaves the music as it is.
    switch (currentLevel) {
        case 1: soundController->playMusic(SoundController::MUSIC_INGAME1); break;
        case 2: soundController->playMusic(SoundController::MUSIC_INGAME2); break;
        case 3: soundController->playMusic(SoundController::MUSIC_INGAME3); break;
        case 4: soundController->playMusic(SoundController::MUSIC_INGAME4); break;
        default: break;
    }
}

void MainClass::startGame() {
    // Starting at level 1 is a new game, so the scores go back to zero. Later levels keep the
    // totals gathered so far.
    if (currentLevel <= 1) {
        resetScore();
        startLevel();
    } else {
        nextLevel();
    }
}

void MainClass::nextLevel() {
    // With maxLevel 4, levels up to 4 are played and a currentLevel of 5 leads to the win screen.
    if (currentLevel <= maxLevel) startLevel();
    else createYouWin();
}

// Drops at most one thing, the first held in this order. It covers what playTransition leaves: its
// Level case, for one, drops neither the lose nor the win screen, so a retry after losing depends
// on this call.
void MainClass::clearOneScreen() {
    if (container) {
        if (soundController) soundController->stopAllSoundEffects();
        dropContainer();
    } else if (welcome) {
        dropWelcome();
    } else if (youLose) {
        drop(youLose);
        youLose.reset();
    } else if (youWin) {
        drop(youWin);
        youWin.reset();
    }
}

void MainClass::startLevel() {
    clearOneScreen();
    // A new host for each start, so nothing of the previous attempt carries over in it.
    container = std::make_shared<Container>(runtime());
    container->name = "container";
    container->init();
    // The margins beside the stage carry on the level's room, not what stands at its edge.
    if (container->step)
        if (auto room = container->step->getChildByName("bg")) room->backdrop = true;
    playTransition(ScreenKind::Level);
}

void MainClass::createYouWin() {
    // Clears the finished level's host before the win screen is made. If no host, welcome or lose
    // screen is held, an old win screen goes instead and a new one is made below.
    clearOneScreen();
    if (!youWin) {
        youWin = std::dynamic_pointer_cast<YouWin>(runtime().createClip("YouWin"));
        if (youWin) youWin->name = "youWin";
    }
    if (youWin) youWin->init();
    playTransition(ScreenKind::YouWin);
    if (soundController) soundController->playMusic(SoundController::MUSIC_YOUWIN);
}

void MainClass::createYouLose() {
    clearOneScreen();
    if (!youLose) {
        youLose = std::dynamic_pointer_cast<YouLose>(runtime().createClip("YouLose"));
        if (youLose) youLose->name = "youLose";
    }
    if (youLose) youLose->init();
    playTransition(ScreenKind::YouLose);
    if (soundController) {
        // Cuts the level's remaining effects before the game-over music begins.
        soundController->stopAllSoundEffects();
        soundController->playMusic(SoundController::MUSIC_GAMEOVER);
    }
}

// Drops the screens that the one coming up replaces, then puts it up.
void MainClass::playTransition(ScreenKind next) {
    // Takes the field by reference, since it has to empty it, and as auto because each screen
    // field has its own type.
    auto dropHeld = [this](auto& field) {
        if (!field) return;
        drop(field);
        field.reset();
    };
    switch (next) {
        case ScreenKind::None: break;
        case ScreenKind::Welcome:
            dropHeld(instruction);
            dropHeld(creditScreen);
            dropHeld(youWin);
            dropHeld(youLose);
            break;
        case ScreenKind::Instruction:
        // The welcome screen goes through dropWelcome rather than dropHeld, so that its laugh
        // stops with it.
        case ScreenKind::Credits: dropWelcome(); break;
        case ScreenKind::Tutorial:
            dropWelcome();
            dropContainer();
            break;
        case ScreenKind::Level:
            dropWelcome();
            dropHeld(creditScreen);
            dropHeld(tutorial);
            break;
        case ScreenKind::YouWin:
            dropHeld(tutorial);
            dropContainer();
            break;
        case ScreenKind::YouLose:
            dropHeld(tutorial);
            if (container) {
                if (soundController) soundController->stopAllSoundEffects();
                dropContainer();
            }
            break;
    }
    // Reached after the drops, so the old screens are gone before the new one is added. For None
    // it returns at once and shown_ stays unchanged.
    removeTransition(next);
}

void MainClass::removeTransition(ScreenKind next) {
    switch (next) {
        case ScreenKind::None: return;
        case ScreenKind::Welcome: putUp(welcome); break;
        case ScreenKind::Instruction: putUp(instruction); break;
        case ScreenKind::Credits: putUp(creditScreen); break;
        case ScreenKind::Tutorial: putUp(tutorial); break;
        case ScreenKind::Level: putUp(container); break;
        case ScreenKind::YouWin: putUp(youWin); break;
        case ScreenKind::YouLose:
            putUp(youLose);
            // createYouLose has already run init before the screen was added; this run finds it in
            // the tree. So init must bear two runs for one showing.
            if (youLose) youLose->init();
            break;
    }
    // Set before expectNextScreens, which chooses its list by shown_.
    shown_ = next;
    expectNextScreens();
}

// The art of the screens that can follow the one shown is made ready while it is up, so the
// change shows no wait; the level's by its class, whatever files it draws from.
// The title's rarer ways out (instructions, credits) are only kept handy where memory allows.
void MainClass::expectNextScreens() {
    std::vector<std::string> next;
    switch (shown_) {
        case ScreenKind::Welcome: next = {"Tutorial", Tutorial::pageClass(currentLevel)}; break;
        // On the tutorial of level 2 this expects "Step2".
        case ScreenKind::Tutorial: next = {"Step" + std::to_string(currentLevel)}; break;
        case ScreenKind::Level: next = {"PauseScreen"}; break;
        default: next = {"Welcome"}; break;
    }
    runtime().expectScreens(std::move(next));
    std::vector<std::string> rarer;
    // Off the title the list stays empty, and is still passed on.
    if (shown_ == ScreenKind::Welcome) rarer = {"Instruction", "CreditScreen"};
    runtime().mayShowScreens(std::move(rarer));
    // On the host, after the level's own tick: what the level did in a tick is seen in the same tick.
    if (shown_ == ScreenKind::Level && container && watchedLevel_.lock() != container) {
        watchedLevel_ = container;
        container->addEventListener(eng::EventType::Tick, [this](eng::Event&) { expectAfterLevel(); });
    }
}

// What follows a level is made ready near its end, not all through it: the next screen once the
// level is won, the lose screen in the clock's last seconds. The level-done panel is made when it
// shows, so its art goes up once the goal is reached (the completion delay runs before it shows)
// and in the last seconds too, where the clock running out with the goal reached shows it at once.
void MainClass::expectAfterLevel() {
    if (shown_ != ScreenKind::Level || !container || !container->step) return;
    constexpr int kLastSeconds = 15;
    const Step& step = *container->step;
    std::vector<std::string> next = {"PauseScreen"};
    if (levelup || isLevelUp) {
        // Winning level 2 of 4 expects the tutorial with the page for level 3; winning level 4
        // expects "YouWin".
        if (currentLevel < maxLevel) next.insert(next.end(), {"Tutorial", Tutorial::pageClass(currentLevel + 1)});
        else next.push_back("YouWin");
    } else {
        // With the goal open and 16 seconds left only the pause screen is expected; at 15 the
        // panel and the lose screen join it. With the goal reached at 40 seconds, only the panel
        // does.
        if (step.isClickable || step.levelTime <= kLastSeconds) next.push_back(Step::kPanelClass);
        if (step.levelTime <= kLastSeconds) next.push_back("YouLose");
    }
    // This runs on each tick, so the runtime is told only when the list differs. The comparison
    // includes the order, which is why the list is built in the same order each time.
    if (next != runtime().expectedScreens()) runtime().expectScreens(std::move(next));
}

// ---- pause ----

void MainClass::pauseGame() {
    if (goingToClose) return;
    // No overlay without a level, or once the level is won. The muting further down is outside
    // this condition and happens on those screens too.
    if (container && !isLevelUp && pauseScreen) {
        addChild(pauseScreen);   // on top of everything
        pauseScreen->init();
        // Taken once per pause: a second request while paused keeps the first picture.
        if (!pauseSnapshot) {
            auto snapshot = std::make_shared<eng::DisplayContainer>(runtime());
            snapshot->name = "snapshot";
            auto white = std::make_shared<eng::Shape>(runtime(), runtime().library().findDrawing("shell/common#snapshot_white"));
            // 40 x 24 times 20 gives 800 x 480, the whole stage. The white goes in first and so
            // lies under the picture.
            white->scaleX = white->scaleY = 20;   // drawn 40 x 24
            white->name = runtime().generateName();
            snapshot->addChild(white);
            // Only the host is pictured, so the overlay, a child of the document, can't appear in
            // its own background.
            snapshot->addChild(eng::takePicture(*container, {0, 0, eng::Runtime::kStageWidth, eng::Runtime::kStageHeight}));
            pauseSnapshot = snapshot;
        }
        // At index 0, behind the overlay's own art and buttons.
        if (pauseSnapshot->parent() != pauseScreen.get()) pauseScreen->addChildAt(pauseSnapshot, 0);
        Paused = true;
    }
    if (soundController) {
        soundController->setMusicVolume(0);
        soundController->setSoundVolume(0);
    }
}

void MainClass::unpauseGame() {
    if (pauseScreen && pauseScreen->parent()) {
        // The call may come from a button on this overlay, whose handler is then still running.
        runtime().keepAlive(pauseScreen);
        pauseScreen->parent()->removeChild(pauseScreen.get());
    }
    if (pauseSnapshot) {
        runtime().keepAlive(pauseSnapshot);
        if (pauseSnapshot->parent()) pauseSnapshot->parent()->removeChild(pauseSnapshot.get());
        // Emptied so that the next pause takes a new picture.
        pauseSnapshot.reset();
    }
    if (soundController) {
        // The player's switches outlast the pause: with musicOff set, the music stays at 0 while
        // the effects return to 80.
        if (!musicOff) soundController->setMusicVolume(80);
        if (!soundOff) soundController->setSoundVolume(80);
    }
}

// ---- links and closing ----

void MainClass::playMoreGames() { URLHandler::openPlayMoreGames(runtime()); }
void MainClass::addMoreGames() { URLHandler::openAddMoreGames(runtime()); }
void MainClass::siteURL() { URLHandler::openSiteURL(runtime()); }
// The back key's quit dialog. Until it is answered pause requests wait; "Cancel" gives the run
// back as it was, pause included.
void MainClass::closeGame() {
    // The answer may come after the document is gone, so the callback holds it weakly and then
    // does nothing.
    std::weak_ptr<eng::DisplayObject> self = weak_from_this();
    askToQuit([self](bool quit) {
        auto doc = std::dynamic_pointer_cast<MainClass>(self.lock());
        // After a yes the flag stays as it is, so a pause request it holds back is held back until
        // the game ends.
        if (doc && !quit) doc->goingToClose = false;
    });
}

// ---- binding ----

void registerDocument(eng::Runtime& runtime) {
    auto& reg = runtime.registry();
    reg.setFactory("MainClass", [](eng::Runtime& rt, const eng::ClipClass* c) -> std::shared_ptr<eng::Clip> {
        return std::make_shared<MainClass>(rt, c);
    });
    // Frame 1 only jumps on; the start-up itself hangs on frame 4.
    reg.onFrame("MainClass", 1, [](eng::Clip& c) { c.gotoAndStop(4); });
    reg.onFrame("MainClass", 4, [](eng::Clip& c) {
        c.stop();
        if (auto* doc = dynamic_cast<MainClass*>(&c)) doc->Main();
    });
}

}  // namespace game
