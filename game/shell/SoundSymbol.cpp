/*
 * Turns a click on a toggle's named button into three changes: its own frame, a controller volume
 * and a switch in MainClass. Registration builds both clip classes from one type, told apart by a
 * flag, and sends frames 1 and 2 to arrive(). The switches are static, so a toggle made later
 * starts from what an earlier one left.
 */
#include "game/shell/SoundSymbol.h"

#include "engine/runtime.h"
#include "game/shell/MainClass.h"
#include "game/sound/SoundController.h"

namespace game {

SoundSymbol::SoundSymbol(eng::Runtime& runtime, const eng::ClipClass* cls, bool effectsToggle)
    : eng::Clip(runtime, cls), effects(effectsToggle) {
    addEventListener(eng::EventType::Click, [this](eng::Event& e) {
        if (e.target) onClick(e.target->name);
    });
}

void SoundSymbol::arrive(int frame) {
    stop();
    buttonMode = true;
    if (created_) return;
    // Set before the jump because frame 2's action calls arrive(2). It also protects onClick(),
    // which goes to frame 1 while the switch still says off: a second reading there would send the
    // toggle back to frame 2.
    created_ = true;
    bool off = effects ? MainClass::soundOff : MainClass::musicOff;
    if (off && frame != 2) gotoAndStop(2);
}

void SoundSymbol::onClick(const std::string& pressed) {
    SoundController* sc = MainClass::soundController;
    if (!effects) {
        if (pressed == "s1") {
            gotoAndStop(2);
            if (sc) sc->setMusicVolume(0);
            MainClass::musicOff = true;
        } else if (pressed == "s2") {
            gotoAndStop(1);
            // Switching on sets the master to 0.8, whatever it was before muting.
            if (sc) sc->setMusicVolume(80);
            MainClass::musicOff = false;
        }
    } else {
        if (pressed == "s3") {
            gotoAndStop(2);
            if (sc) sc->setSoundVolume(0);
            MainClass::soundOff = true;
        } else if (pressed == "s4") {
            gotoAndStop(1);
            if (sc) sc->setSoundVolume(70);
            MainClass::soundOff = false;
        }
    }
}

void registerSoundSymbols(eng::Runtime& runtime) {
    auto& reg = runtime.registry();
    for (bool fx : {false, true}) {
        const char* cls = fx ? "SoundSymbol1" : "SoundSymbol";
        reg.setFactory(cls, [fx](eng::Runtime& rt, const eng::ClipClass* c) -> std::shared_ptr<eng::Clip> {
            return std::make_shared<SoundSymbol>(rt, c, fx);
        });
        for (int frame : {1, 2})
            reg.onFrame(cls, frame, [frame](eng::Clip& c) {
                if (auto* s = dynamic_cast<SoundSymbol*>(&c)) s->arrive(frame);
                else c.stop();
            });
    }
}

}  // namespace game
