// The document: the root clip that starts the game, owns every screen and the level host, and
// keeps the game in progress in class-wide fields.
#pragma once

#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/runtime.h"
#include "game/shell/ScreenKind.h"

namespace game {

class SoundController;
class Welcome;
class Instruction;
class CreditScreen;
class Tutorial;
class YouWin;
class YouLose;
class PauseScreen;
class Container;

class MainClass : public eng::Clip {
public:
    MainClass(eng::Runtime& runtime, const eng::ClipClass* cls);
    ~MainClass() override;

    // The game in progress, shared by every screen and level.
    static SoundController* soundController;
    static int currentLevel;
    static double star;
    static int starCount;
    static double totalScore1, totalScore2, totalScore3, totalScore4;
    static int finalScore;
    static bool levelup;
    static bool isLevelUp;
    static bool Paused;
    static bool startPause;
    static bool babyHappy;
    static bool musicOff;
    static bool soundOff;
    // Back to the values of a fresh launch (a new document starts a new run).
    static void resetGameState();

    int maxLevel = 4;
    bool goingToClose = false;

    // Screens and the level host; each holds one object or nothing.
    std::shared_ptr<Welcome> welcome;
    std::shared_ptr<Instruction> instruction;
    std::shared_ptr<CreditScreen> creditScreen;
    std::shared_ptr<Tutorial> tutorial;
    std::shared_ptr<YouWin> youWin;
    std::shared_ptr<YouLose> youLose;
    std::shared_ptr<Container> container;
    std::shared_ptr<PauseScreen> pauseScreen;
    eng::ObjectPtr pauseSnapshot;

    void Main();
    void createWelcome();
    void createInstruction();
    void createCreditScreen();
    void createTutorial();
    void startGame();
    void createYouLose();
    void pauseGame();
    void unpauseGame();
    void playMoreGames();
    void addMoreGames();
    void siteURL();
    void closeGame();
    void resetScore();

    // What the simulator reports.
    ScreenKind shown() const { return shown_; }
    std::string screenName() const { return game::screenName(shown_); }
    eng::ObjectPtr shownScreen() const;
    bool pauseShown() const;

    // The document above `object`, or null when it hangs elsewhere.
    static MainClass* of(const eng::DisplayObject* object);

private:
    void initialise();
    void startLevel();
    void nextLevel();
    void createYouWin();
    void clearOneScreen();
    void playTransition(ScreenKind next);
    void removeTransition(ScreenKind next);
    void putUp(const eng::ObjectPtr& screen);
    void drop(eng::ObjectPtr screen);
    void dropWelcome();
    void dropContainer();
    void expectNextScreens();
    void expectAfterLevel();

    std::unique_ptr<eng::AudioDevice> silentAudio_;   // when the platform has no sound at all
    std::unique_ptr<SoundController> ownedController_;
    eng::ListenerId initialiseListener_ = -1;
    std::weak_ptr<Container> watchedLevel_;   // the host whose ticks check how near its level's end is
    ScreenKind shown_ = ScreenKind::None;
};

// Binds the document's clip class and its two frame actions.
void registerDocument(eng::Runtime& runtime);

}  // namespace game
