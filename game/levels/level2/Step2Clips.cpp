// Level 2's animations and props: the rocking and clapping on the horse, the trolley rolling in,
// away and back, the family's cutlery laid out, the bubble that asks, and the frames on which the
// trolley, the table and their things take a press or let it go to their holder.
#include "game/levels/level2/Step2Clips.h"

#include <string>

#include "game/levels/Hints.h"
#include "game/levels/level2/Step2.h"
#include "game/shell/MainClass.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

// The level an animation sits in (inside the horse, the trolley, or right in the level).
Step2* levelOf(eng::Clip& c) {
    for (eng::DisplayObject* p = c.parent(); p; p = p->parent())
        if (auto* level = dynamic_cast<Step2*>(p)) return level;
    return nullptr;
}

using Action = void (*)(eng::Clip&, Step2&);

void on(eng::ClassRegistry& r, const char* cls, int frame, Action act) {
    r.onFrame(cls, frame, [act](eng::Clip& c) {
        if (Step2* l = levelOf(c)) act(c, *l);
    });
}

void stops(eng::ClassRegistry& r, const char* cls, int frames) {
    for (int f = 1; f <= frames; ++f) r.onFrame(cls, f, [](eng::Clip& c) { c.stop(); });
}

void send(Step2& l, const char* clip, const std::string& label) {
    if (auto* c = l.part(clip)) c->gotoAndStop(label);
}

void trolleyOn(Step2& l) {
    if (auto* t = l.part("trolly")) t->nextFrame();
}

void setChildSelf(eng::Clip& c, const char* child, bool on) {
    if (auto o = c.getChildByName(child)) o->mouseEnabled = on;
}

// Shown over the scene to point or to name, never in the way of a press.
void seeThrough(eng::ClassRegistry& r, const char* cls, int frames) {
    for (int f = 1; f <= frames; ++f)
        r.onFrame(cls, f, [](eng::Clip& c) {
            c.stop();
            c.mouseEnabled = false;
            c.mouseChildren = false;
            c.hitThrough = true;
        });
}

const char* const kLevel2TrolleyItems[] = {"bowl",  "bunch",   "cake",     "chicken", "cleancloth", "desfork",
                                           "desknife", "dinfork", "dinknife", "dirtycloth1", "fish",   "glass",
                                           "napkin1", "napkin2", "pasta",  "plate",   "puree",      "rice",
                                           "salt",  "soupspoon", "tbspoon", "vegsoup", "water"};

}  // namespace

void registerLevel2Clips(eng::ClassRegistry& r) {
    // ---- Quoby on the horse ----
    on(r, "Horsewin_205", 1, [](eng::Clip&, Step2& l) { ++l.playCount; });
    on(r, "Horsewin_205", 13, [](eng::Clip& c, Step2& l) {
        c.stop();
        if (l.playCount >= 4)
            if (auto* t = l.part("trolly")) t->gotoAndStop(4);
        // She rocks on until the horse leaves "play".
        c.gotoAndPlay(1);
    });
    on(r, "horse1onquobyclapping_199", 1, [](eng::Clip&, Step2& l) { ++l.clapCount; });
    on(r, "horse1onquobyclapping_199", 9, [](eng::Clip& c, Step2& l) {
        c.stop();
        if (l.clapCount < 2) {
            c.gotoAndPlay(1);
            return;
        }
        l.clapCount = 0;
        // After the family's cutlery she holds still; after the sixth dish she asks for her chair.
        if (l.totalToyCount < 6) return;
        l.handShown = true;
        l.showBubble = true;
        l.hintCount = 0;
        l.showHint("h_chair");
        l.responseTime = 0;
        send(l, "horse", "normal");
    });

    // ---- the trolley ----
    r.onFrame("trolleycopy_568", 1, [](eng::Clip& c) { c.stop(); });
    r.onFrame("trolleycopy_568", 4, [](eng::Clip& c) { c.mouseEnabled = false; });
    r.onFrame("trolleycopy_568", 5, [](eng::Clip& c) {
        for (const char* item : {"bowl", "tbspoon", "soupspoon", "desknife", "dinknife", "desfork", "dinfork", "bunch"})
            setChildSelf(c, item, false);
        c.mouseEnabled = true;
    });
    for (int f : {6, 7, 9}) r.onFrame("trolleycopy_568", f, [](eng::Clip& c) { c.mouseEnabled = false; });
    r.onFrame("trolleycopy_568", 8, [](eng::Clip& c) { c.mouseEnabled = true; });
    // Its things stand shown or taken as the level says.
    for (const char* item : kLevel2TrolleyItems) stops(r, (std::string("L2_item_") + item).c_str(), 2);
    // Rolling in: Quoby stops rocking and the dirty cloth is asked for.
    on(r, "trolley5_578", 10, [](eng::Clip& c, Step2& l) {
        c.stop();
        l.showBubble = true;
        l.hintCount = 0;
        l.showHint("h_dirtycloth");
        if (MainClass::soundController) MainClass::soundController->stopSound(SoundController::SOUND_HORSE);
        send(l, "horse", "normal");
        l.responseTime = 0;
        trolleyOn(l);
    });
    // Rolling away with the cloths; back with the dishes, whose orders are then counted down.
    on(r, "trolley5rev_585", 10, [](eng::Clip& c, Step2& l) {
        c.stop();
        send(l, "horse", "normal");
        trolleyOn(l);
    });
    on(r, "trollerdis1copy_587", 10, [](eng::Clip& c, Step2& l) {
        c.stop();
        l.busy = false;
        l.orderTime = l.randomWait(10, 20);
        trolleyOn(l);
    });

    // ---- the table ----
    r.onFrame("tablecopy3_596", 1, [](eng::Clip& c) {
        c.stop();
        c.mouseChildren = false;
        c.mouseEnabled = true;
    });
    // The clean cloth lies crumpled until rubbed, and stays smooth once it is. It never takes a
    // press for itself: rubbing over it names the table, whatever the table lets its children do.
    r.onFrame("L2_smoothing", 1, [](eng::Clip& c) {
        c.stop();
        c.mouseEnabled = false;
    });
    r.onFrame("L2_smoothing", 12, [](eng::Clip& c) { c.stop(); });
    // The family's places: the bunch dropped, their cutlery is laid, then the trolley goes.
    r.onFrame("utensilset_602", 1, [](eng::Clip& c) {
        c.stop();
        c.mouseEnabled = false;
    });
    on(r, "utensilset_602", 20, [](eng::Clip& c, Step2& l) {
        c.stop();
        if (auto* t = l.part("trolly")) t->gotoAndStop(6);
    });
    // Quoby's chair: empty until she is set in it, happy.
    stops(r, "L2_quoby", 2);

    // ---- the bubble, the pointing hand and the names ----
    r.onFrame("hintstep2_621", 1, [](eng::Clip& c) { c.stop(); });
    on(r, "hintstep2_621", 4, [](eng::Clip& c, Step2& l) {
        c.stop();
        l.actHint();
        l.enablePick(innerLabel(&c));
    });
    stops(r, "L2_demands", 21);
    seeThrough(r, "L2_pointer", 24);
    seeThrough(r, "L2_tool", 20);
}

}  // namespace game
