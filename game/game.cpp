// Stand-in until the game's document lands: an empty document, so the front ends and tools run.
#include "game/game.h"

#include "game/porting/PortingReport.h"
#include "game/porting/StartUp.h"

namespace game {
namespace {

class EmptyView : public GameView {
public:
    explicit EmptyView(eng::ObjectPtr doc) : doc_(std::move(doc)) {}
    std::string screenName() const override { return ""; }
    eng::ObjectPtr document() const override { return doc_; }
    eng::ObjectPtr screen() const override { return nullptr; }
    eng::ObjectPtr level() const override { return nullptr; }
    eng::ObjectPtr pauseOverlay() const override { return nullptr; }
    bool pauseShown() const override { return false; }
    void describeState(eng::Json& out) const override { out.set("level", nullptr); }
    void describePorting(eng::Json& out) const override { game::describePorting(out); }
    std::string portingStatus() const override { return game::portingStatus(); }
    SoundController* soundController() const override { return nullptr; }

private:
    eng::ObjectPtr doc_;
};

}  // namespace

void registerGame(eng::Runtime&) {}

std::unique_ptr<GameView> startGame(eng::Runtime& runtime) {
    auto doc = runtime.createClip("MainClass");
    doc->name = "root1";
    startPorting(runtime, runtime.stage());
    runtime.stage().addChild(doc);
    return std::make_unique<EmptyView>(doc);
}

}  // namespace game
