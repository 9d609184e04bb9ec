/*
 * Turns presses on the title, instruction, credits, tutorial and result screens into calls on the
 * document. init subscribes a screen to one mouse event, whose target name is passed to onPress;
 * that looks up the document, asks it for the next screen or a link, and in many cases plays the
 * click. The result screens also total the score, choose a face and set the level back to 1. The
 * document may remove a screen during its own handler, so code after such a call runs on a screen
 * no longer on display.
 */
#include "game/shell/Screens.h"

#include "engine/runtime.h"
#include "game/shell/MainClass.h"
#include "game/shell/Settings.h"
#include "game/shell/URLHandler.h"
#include "game/sound/SoundController.h"

namespace game {

// ---- Screen ----

void Screen::subscribe(eng::EventType type) {
    // One listener per screen: while it is held a second call does nothing, even with another
    // event type.
    if (listener_ >= 0) return;
    listener_ = addEventListener(type, [this](eng::Event& e) {
        if (e.target) onPress(e.target->name);
    });
}

void Screen::unsubscribe() {
    if (listener_ < 0) return;
    removeEventListener(listener_);
    listener_ = -1;
}

MainClass* Screen::doc() const { return MainClass::of(this); }

void Screen::click() const {
    if (MainClass::soundController) MainClass::soundController->playSound(SoundController::SOUND_CLICK);
}

// ---- Welcome ----

void Welcome::init() { subscribe(eng::EventType::MouseDown); }

void Welcome::onPress(const std::string& pressed) {
    // Fetched before the screen changes, since createTutorial and the like take this screen off
    // the display, and the walk up its parents would then find nothing.
    MainClass* d = doc();
    if (!d) return;
    if (pressed == "BtnPlay") {
        remove();
        d->createTutorial();
        click();
    } else if (pressed == "BtnInstruction") {
        remove();
        d->createInstruction();
        click();
    } else if (pressed == "BtnCredit") {
        remove();
        d->createCreditScreen();
        click();
    } else if (pressed == "BtnMoreGame") {
        d->playMoreGames();
        click();
    } else if (pressed == "BtnAddGame") {
        d->addMoreGames();
        click();
    } else if (pressed == "plumKinGames") {
        d->playMoreGames();
    } else if (pressed == "btnClose") {
        d->goingToClose = true;
        d->closeGame();
    }
}

// ---- Instruction ----

void Instruction::init() { subscribe(eng::EventType::MouseDown); }

void Instruction::onPress(const std::string& pressed) {
    MainClass* d = doc();
    if (!d) return;
    if (pressed == "BtnBack") {
        removeListeners();
        d->createWelcome();
        // Played after createWelcome, which stops all sound effects and would cut off an earlier
        // click.
        click();
    } else if (pressed == "plumKinGames") {
        d->playMoreGames();
    } else if (pressed == "button_FB") {
        URLHandler::open(runtime(), settings::kFirstPortalFacebook);
    }
}

// ---- CreditScreen ----

void CreditScreen::init() { subscribe(eng::EventType::MouseDown); }

void CreditScreen::onPress(const std::string& pressed) {
    MainClass* d = doc();
    if (!d) return;
    if (pressed == "BtnBack") {
        removeListeners();
        d->createWelcome();
        click();
    } else if (pressed == "btnUrl") {
        URLHandler::open(runtime(), settings::kFirstPortalHome);
    } else if (pressed == "btnUrl1") {
        URLHandler::open(runtime(), settings::kSecondPortalHome);
    } else if (pressed == "ourURL") {
        d->siteURL();
    }
}

// ---- Tutorial ----

void Tutorial::init() {
    runtime().setSystemPointerVisible(true);
    subscribe(eng::EventType::MouseDown);
    gotoAndStop(MainClass::currentLevel);
    // A page from an earlier init is replaced. The new one goes just above the background: with bg
    // at index 0 it takes index 1, and without a bg it goes to the bottom.
    if (auto old = getChildByName("page")) removeChild(old.get());
    if (auto page = runtime().createClip(pageClass(MainClass::currentLevel))) {
        page->name = "page";
        auto bg = getChildByName("bg");
        addChildAt(page, bg ? getChildIndex(bg.get()) + 1 : 0);
    }
}

void Tutorial::onPress(const std::string& pressed) {
    MainClass* d = doc();
    if (!d) return;
    if (pressed == "btnStart") {
        // startGame drops this tutorial, but the document keeps it alive, so the two calls after
        // it still have an object to work on.
        d->startGame();
        click();
        remove();
    } else if (pressed == "plumKinGames") {
        d->playMoreGames();
    } else if (pressed == "btnLogo") {
        URLHandler::open(runtime(), settings::kFirstPortalFamilyPage);
    } else if (pressed == "button_FB") {
        URLHandler::open(runtime(), settings::kFirstPortalFacebook);
    }
}

// ---- result screens ----

void ResultScreen::updateScore() {
    auto field = getChildByName("finalScore");
    if (field && field->kind() == std::string_view("TextField")) {
        // Added up first and cut to a whole number after: 10.6 and 10.6 with two zeros give 21,
        // where cutting each one would give 20.
        double total = MainClass::totalScore1 + MainClass::totalScore2 + MainClass::totalScore3 +
                       MainClass::totalScore4;
        MainClass::finalScore = static_cast<int>(total);
        static_cast<eng::TextField&>(*field).text = std::to_string(MainClass::finalScore);
    }
    auto face = getChildByName("mySmiley");
    // Asked for even without a face clip, because YouWin's version also sets star.
    int frame = faceFrame();
    if (face && face->isClip()) static_cast<eng::Clip&>(*face).gotoAndStop(frame);
}

void YouWin::init() {
    subscribe(eng::EventType::MouseDown);
    runtime().setSystemPointerVisible(true);
    updateScore();
    // createWelcome clears the score but not the level, so without this the next run would not
    // open on the tutorial of level 1.
    MainClass::currentLevel = 1;
}

int YouWin::faceFrame() {
    // Eight stars make 2 and frame 1, five make 1.25 and frame 2, four make 1 and frame 3. No
    // stars at all count as 1, so they end at frame 3 too.
    MainClass::star = MainClass::starCount / 4.0;
    if (MainClass::star == 0) MainClass::star = 1;
    if (MainClass::star >= 2) return 1;
    if (MainClass::star > 1) return 2;
    return 3;
}

void YouWin::onPress(const std::string& pressed) {
    MainClass* d = doc();
    if (!d) return;
    if (pressed == "BtnPlayAgain") {
        d->createWelcome();
        click();
        remove();
    } else if (pressed == "BtnMoreGame") {
        URLHandler::open(runtime(), settings::kFirstPortalFamilyPage);
        click();
    } else if (pressed == "plumKinGames") {
        d->playMoreGames();
    } else if (pressed == "btnClose") {
        d->goingToClose = true;
        d->closeGame();
    }
}

void YouLose::init() {
    // Waits for a full click, so a mouse press alone, which the other screens act on, does nothing
    // here.
    subscribe(eng::EventType::Click);
    runtime().setSystemPointerVisible(true);
    updateScore();
    MainClass::currentLevel = 1;
}

void YouLose::onPress(const std::string& pressed) {
    MainClass* d = doc();
    if (!d) return;
    if (pressed == "BtnPlayAgain") {
        d->createWelcome();
        click();
        remove();
    } else if (pressed == "BtnMoreGame") {
        d->playMoreGames();
        click();
    } else if (pressed == "plumKinGames") {
        d->playMoreGames();
    } else if (pressed == "btnClose") {
        d->goingToClose = true;
        d->closeGame();
    }
}

// ---- binding ----

namespace {
template <class T>
void bindScreen(eng::Runtime& runtime, const std::string& cls) {
    runtime.registry().setFactory(cls, [](eng::Runtime& rt, const eng::ClipClass* c) -> std::shared_ptr<eng::Clip> {
        return std::make_shared<T>(rt, c);
    });
}
}  // namespace

void registerScreens(eng::Runtime& runtime) {
    bindScreen<Welcome>(runtime, "Welcome");
    bindScreen<Instruction>(runtime, "Instruction");
    bindScreen<CreditScreen>(runtime, "CreditScreen");
    bindScreen<Tutorial>(runtime, "Tutorial");
    bindScreen<YouWin>(runtime, "YouWin");
    bindScreen<YouLose>(runtime, "YouLose");
    // Holds a new tutorial on frame 1 until init picks the frame of the current level.
    runtime.registry().onFrame("Tutorial", 1, [](eng::Clip& c) { c.stop(); });
}

}  // namespace game
