// The game as the front ends see it: the bindings of its clip classes, the document put on the
// stage, and the report of its state.
#include "game/game.h"

#include "game/characters/Moods.h"
#include "game/levels/Container.h"
#include "game/levels/Props.h"
#include "game/levels/level1/Step1Clips.h"
#include "game/levels/level4/Step4Clips.h"
#include "game/levels/level3/Step3Clips.h"
#include "game/levels/level2/Step2Clips.h"
#include "game/levels/Step.h"
#include "game/porting/PortingReport.h"
#include "game/shell/ParentalGate.h"
#include "game/shell/MainClass.h"
#include "game/shell/PauseScreen.h"
#include "game/shell/Screens.h"
#include "game/shell/ShellClips.h"
#include "game/shell/SoundSymbol.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

// Answers the front end's questions by reading the live document at each call; nothing is cached,
// so an answer holds only until the game next changes. Scores and switches are static members of
// MainClass, shared by the whole program, while screens and the container belong to this one
// document.
class DocumentView : public GameView {
public:
    // The document must not be null, as most methods use it unchecked; startGame tests it before
    // building the view.
    explicit DocumentView(std::shared_ptr<MainClass> doc) : doc_(std::move(doc)) {}

    ScreenKind shown() const override { return doc_->shown(); }
    eng::ObjectPtr document() const override { return doc_; }
    eng::ObjectPtr screen() const override { return doc_->shownScreen(); }
    // The level hangs below the container, so without a container the answer is null and the step
    // is not touched.
    eng::ObjectPtr level() const override { return doc_->container ? doc_->container->step : nullptr; }
    eng::ObjectPtr pauseOverlay() const override { return doc_->pauseScreen; }
    bool pauseShown() const override { return doc_->pauseShown(); }
    SoundController* soundController() const override { return MainClass::soundController; }
    // The namespace must be spelled out here and in portingStatus: a bare name would find the
    // member itself and call it without end.
    void describePorting(eng::Json& out) const override { game::describePorting(out); }
    std::string portingStatus() const override { return game::portingStatus(); }

    void describeState(eng::Json& out) const override {
        // Screens are reported by instance name; one that does not exist at the moment gives an
        // empty Json value, so its key is still written.
        auto nameOf = [](const eng::ObjectPtr& o) { return o ? eng::Json(o->name) : eng::Json(); };
        out.set("soundController", MainClass::soundController ? eng::Json("SoundController") : eng::Json());
        out.set("currentLevel", MainClass::currentLevel);
        out.set("star", MainClass::star);
        out.set("starCount", MainClass::starCount);
        out.set("totalScore1", MainClass::totalScore1);
        out.set("totalScore2", MainClass::totalScore2);
        out.set("totalScore3", MainClass::totalScore3);
        out.set("totalScore4", MainClass::totalScore4);
        out.set("finalScore", MainClass::finalScore);
        out.set("levelup", MainClass::levelup);
        out.set("isLevelUp", MainClass::isLevelUp);
        out.set("Paused", MainClass::Paused);
        out.set("startPause", MainClass::startPause);
        out.set("babyHappy", MainClass::babyHappy);
        out.set("musicOff", MainClass::musicOff);
        out.set("soundOff", MainClass::soundOff);
        out.set("maxLevel", doc_->maxLevel);
        out.set("goingToClose", doc_->goingToClose);
        out.set("welcome", nameOf(doc_->welcome));
        out.set("instruction", nameOf(doc_->instruction));
        out.set("creditScreen", nameOf(doc_->creditScreen));
        out.set("tutorial", nameOf(doc_->tutorial));
        out.set("youWin", nameOf(doc_->youWin));
        out.set("youLose", nameOf(doc_->youLose));
        out.set("container", nameOf(doc_->container));
        out.set("pauseScreen", nameOf(doc_->pauseScreen));
        // Both links are tested, because a container may be there without a step. The step then
        // fills in its own part of the report.
        if (doc_->container && doc_->container->step) {
            eng::Json level = eng::Json::object();
            doc_->container->step->describe(level);
            out.set("level", level);
        } else {
            // Written even when no level is running, so a reader finds the key in every report.
            out.set("level", nullptr);
        }
    }

private:
    // Shared ownership keeps the document alive for as long as the view, even if the stage lets go
    // of it.
    std::shared_ptr<MainClass> doc_;
};

}  // namespace

// Ties the game's classes to the given runtime. Call it before startGame, which makes its first
// clip by class name.
void registerGame(eng::Runtime& runtime) {
    registerDocument(runtime);
    registerScreens(runtime);
    registerParentalGate(runtime);
    // Clips of this class are built as the game's own PauseScreen type. The written return type
    // turns the derived pointer into the base pointer that a factory hands back.
    runtime.registry().setFactory("PauseScreen", [](eng::Runtime& rt, const eng::ClipClass* c) -> std::shared_ptr<eng::Clip> {
        return std::make_shared<PauseScreen>(rt, c);
    });
    registerSoundSymbols(runtime);
    registerShellClips(runtime);
    registerLevels(runtime);
    registerProps(runtime.registry());
    registerMoods(runtime.registry());
    registerLevel1Clips(runtime.registry());
    registerLevel4Clips(runtime.registry());
    registerLevel3Clips(runtime.registry());
    registerLevel2Clips(runtime.registry());
}

// Returns null, with nothing added to the stage, if the clip made is not a MainClass; the caller
// has to test for that.
std::unique_ptr<GameView> startGame(eng::Runtime& runtime) {
    // Making the document starts the porting layer; its first frame then brings up the title.
    auto doc = std::dynamic_pointer_cast<MainClass>(runtime.makeClip("MainClass"));
    if (!doc) return nullptr;
    doc->name = "root1";
    // The document goes on the stage, already named, before its first frame runs, so what that
    // frame brings up lands in a tree that is in place.
    runtime.stage().addChild(doc);
    doc->enterFirstFrame();
    // The pointer is copied into the view, so it refers to the very document on the stage.
    return std::make_unique<DocumentView>(doc);
}

}  // namespace game
