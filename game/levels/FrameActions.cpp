/*
 * Small helpers for frame actions: moving the holding clip, switching input, stopping sounds and
 * binding the same behaviour to several frames. The binding helpers store actions by class and
 * frame, to be run later on the clip handed to them.
 */
#include "game/levels/FrameActions.h"

#include "game/shell/MainClass.h"
#include "game/sound/SoundController.h"

namespace game {

eng::Clip* holderOf(eng::Clip& c) { return clipOf(c.parent()); }

void holderTo(eng::Clip& c, const char* label) {
    if (auto* h = holderOf(c)) h->gotoAndStop(label);
}

void holderOn(eng::Clip& c) {
    if (auto* h = holderOf(c)) h->nextFrame();
}

// For an object that is no container the `children` argument has no effect.
void setInput(eng::DisplayObject& o, bool self, bool children) {
    o.mouseEnabled = self;
    if (o.isContainer()) static_cast<eng::DisplayContainer&>(o).mouseChildren = children;
}

void setInput(const eng::ObjectPtr& o, bool self, bool children) {
    if (o) setInput(*o, self, children);
}

void stopSounds(std::initializer_list<int> ids) {
    if (!MainClass::soundController) return;
    for (int id : ids) MainClass::soundController->stopSound(id);
}

void stills(eng::ClassRegistry& r, const std::string& cls, int frames) {
    for (int f = 1; f <= frames; ++f) r.onFrame(cls, f, [](eng::Clip& c) { c.stop(); });
}

void seeThrough(eng::ClassRegistry& r, const std::string& cls, int frames) {
    for (int f = 1; f <= frames; ++f)
        r.onFrame(cls, f, [](eng::Clip& c) {
            c.stop();
            setInput(c, false, false);
            c.hitThrough = true;
        });
}

void props(eng::ClassRegistry& r, const std::string& cls, std::initializer_list<std::pair<int, PropFrame>> frames) {
    // Each action copies its PropFrame, since the list is gone when the frame runs. kPick, for
    // example, stops the clip, turns its own input on and turns its children's off.
    for (const auto& [f, in] : frames)
        r.onFrame(cls, f, [in = in](eng::Clip& c) {
            if (in.stop) c.stop();
            if (in.self >= 0) c.mouseEnabled = in.self == 1;
            if (in.children >= 0) c.mouseChildren = in.children == 1;
        });
}

}  // namespace game
