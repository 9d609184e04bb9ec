/*
 * Turns the current level number into a running level and feeds it events. registerLevels binds
 * the four level classes and has to run before init, which asks the runtime for the clip by name.
 * init then sets the level up and calls addListeners, whose forwards last until removeListeners.
 * effectSound stands apart and finds the sound for a cue from the shared and per-level tables.
 */
#include "game/levels/Container.h"

#include <algorithm>

#include "engine/runtime.h"
#include "game/levels/Hints.h"
#include "game/levels/Step.h"
#include "game/levels/level1/Step1.h"
#include "game/levels/level2/Step2.h"
#include "game/levels/level3/Step3.h"
#include "game/levels/level4/Step4.h"
#include "game/shell/MainClass.h"

namespace game {

Container::Container(eng::Runtime& runtime) : eng::Clip(runtime, nullptr) {}

// A number outside 1 to 4, or a clip that is not a Step, is logged and leaves the host without
// listeners.
void Container::init() {
    int level = MainClass::currentLevel;
    if (level < 1 || level > 4) {
        runtime().log("no level " + std::to_string(level) + " to host");
        return;
    }
    auto clip = runtime().makeClip("Step" + std::to_string(level));
    step = std::dynamic_pointer_cast<Step>(clip);
    if (!step) {
        runtime().log("Step" + std::to_string(level) + " is not a level");
        return;
    }
    step->name = "step";
    // The level joins the display list and stands on frame 1 before its own init runs. The
    // listeners come last, so no event is forwarded to a level still being set up.
    addChild(step);
    step->enterFirstFrame();
    step->gotoAndStop(1);
    step->init();
    addListeners();
}

void Container::addListeners() {
    using T = eng::EventType;
    auto add = [this](T type, void (Step::*handler)(eng::Event&)) {
        // A type already forwarded is skipped, so a second addListeners does not deliver events
        // twice.
        if (std::any_of(forwards_.begin(), forwards_.end(), [&](const Forward& f) { return f.type == type; })) return;
        // Bound to the level held at this moment, and weakly. If `step` is replaced, the old
        // forwards must be removed before new ones can be added.
        std::weak_ptr<Step> level = step;
        eng::ListenerId id = addEventListener(type, [level, handler](eng::Event& e) {
            if (auto s = level.lock()) ((*s).*handler)(e);
        });
        forwards_.push_back({type, id});
    };
    add(T::MouseDown, &Step::onDown);
    add(T::Tick, &Step::onEnter);
    add(T::MouseMove, &Step::onMove);
    add(T::MouseOver, &Step::onRoll);
    add(T::MouseOut, &Step::onOut);
}

void Container::removeListeners() {
    for (const auto& f : forwards_) removeEventListener(f.id);
    forwards_.clear();
}

// Shared cues win over a level's cue of the same name and are found even for a level number out of
// range. Level 3 reads own[2].
std::optional<int> effectSound(int level, const std::string& cue) {
    if (auto id = commonEffect(cue)) return id;
    static const CueSounds* const own[] = {&Step1::cues(), &Step2::cues(), &Step3::cues(), &Step4::cues()};
    if (level < 1 || level > 4) return std::nullopt;
    auto it = own[level - 1]->find(cue);
    if (it == own[level - 1]->end()) return std::nullopt;
    return it->second;
}

void registerLevels(eng::Runtime& runtime) {
    auto& reg = runtime.registry();
    // `make` is copied into the factory, which is called after bind has returned.
    auto bind = [&reg](const char* cls, auto make) {
        reg.setFactory(cls, [make](eng::Runtime& rt, const eng::ClipClass* c) -> std::shared_ptr<eng::Clip> {
            return make(rt, c);
        });
    };
    bind("Step1", [](eng::Runtime& rt, const eng::ClipClass* c) { return std::make_shared<Step1>(rt, c); });
    bind("Step2", [](eng::Runtime& rt, const eng::ClipClass* c) { return std::make_shared<Step2>(rt, c); });
    bind("Step3", [](eng::Runtime& rt, const eng::ClipClass* c) { return std::make_shared<Step3>(rt, c); });
    bind("Step4", [](eng::Runtime& rt, const eng::ClipClass* c) { return std::make_shared<Step4>(rt, c); });
    // The bar moves only when the level moves it.
    reg.onFrame("Hud_gameBar", 1, [](eng::Clip& c) { c.stop(); });
    // A goal clip stands on its mood until the level's course sends it on.
    for (const char* cls : {"Goal_quoby", "Goal_mom"})
        for (int frame : {1, 2}) reg.onFrame(cls, frame, [](eng::Clip& c) { c.stop(); });
}

}  // namespace game
