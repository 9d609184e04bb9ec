// Level 2's animations and props: the rocking and clapping on the horse, the trolley rolling in,
// away and back, the family's cutlery laid out, the bubble that asks, and the frames on which the
// trolley, the table and their things take a press or let it go to their holder.
#include "game/levels/level2/Step2Clips.h"

#include <string>

#include "game/levels/FrameActions.h"
#include "game/levels/Hints.h"
#include "game/levels/level2/Step2.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

using Frames = LevelFrames<Step2>;
constexpr auto on = Frames::on;

// A thing on the trolley takes a press for itself or lets it through to the trolley.
void setChildSelf(eng::Clip& c, const char* child, bool takes) {
    if (auto o = c.getChildByName(child)) o->mouseEnabled = takes;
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
            l.sendTo("trolly", 4);
        // She rocks on until the horse leaves "play".
        c.gotoAndPlay(1);
    });
    Frames::passes(r, "horse1onquobyclapping_199", 9, &Step2::clapCount, 2, [](eng::Clip&, Step2& l) {
        // After the family's cutlery she holds still; after the sixth dish she asks for her chair.
        if (l.totalToyCount < 6) return;
        l.handShown = true;
        l.showBubble = true;
        l.hintCount = 0;
        l.showHint("h_chair");
        l.responseTime = 0;
        l.sendTo("horse", "normal");
    });

    // ---- the trolley ----
    r.onFrame("trolleycopy_568", 1, [](eng::Clip& c) { c.stop(); });
    props(r, "trolleycopy_568", {{4, kSelfOff}, {6, kSelfOff}, {7, kSelfOff}, {8, kSelfOn}, {9, kSelfOff}});
    r.onFrame("trolleycopy_568", 5, [](eng::Clip& c) {
        for (const char* item : {"bowl", "tbspoon", "soupspoon", "desknife", "dinknife", "desfork", "dinfork", "bunch"})
            setChildSelf(c, item, false);
        c.mouseEnabled = true;
    });
    // Its things stand shown or taken as the level says.
    for (const char* item : kLevel2TrolleyItems) stills(r, std::string("L2_item_") + item, 2);
    // Rolling in: Quoby stops rocking and the dirty cloth is asked for.
    on(r, "trolley5_578", 10, [](eng::Clip& c, Step2& l) {
        c.stop();
        l.showBubble = true;
        l.hintCount = 0;
        l.showHint("h_dirtycloth");
        stopSounds({SoundController::SOUND_HORSE});
        l.sendTo("horse", "normal");
        l.responseTime = 0;
        l.nextFrameOf("trolly");
    });
    // Rolling away with the cloths; back with the dishes, whose orders are then counted down.
    on(r, "trolley5rev_585", 10, [](eng::Clip& c, Step2& l) {
        c.stop();
        l.sendTo("horse", "normal");
        l.nextFrameOf("trolly");
    });
    on(r, "trollerdis1copy_587", 10, [](eng::Clip& c, Step2& l) {
        c.stop();
        l.busy = false;
        l.orderTime = l.randomWait(10, 20);
        l.nextFrameOf("trolly");
    });

    // ---- the table ----
    props(r, "tablecopy3_596", {{1, kPick}});
    // The clean cloth lies crumpled until rubbed, and stays smooth once it is. It never takes a
    // press for itself: rubbing over it names the table, whatever the table lets its children do.
    props(r, "L2_smoothing", {{1, kStopSelfOff}});
    r.onFrame("L2_smoothing", 12, [](eng::Clip& c) { c.stop(); });
    // The family's places: the bunch dropped, their cutlery is laid, then the trolley goes.
    props(r, "utensilset_602", {{1, kStopSelfOff}});
    on(r, "utensilset_602", 20, [](eng::Clip& c, Step2& l) {
        c.stop();
        l.sendTo("trolly", 6);
    });
    // Quoby's chair: empty until she is set in it, happy.
    stills(r, "L2_quoby", 2);

    // ---- the bubble, the pointing hand and the names ----
    r.onFrame("hintstep2_621", 1, [](eng::Clip& c) { c.stop(); });
    on(r, "hintstep2_621", 4, [](eng::Clip& c, Step2& l) {
        c.stop();
        l.actHint();
        l.enablePick(innerLabel(&c));
    });
    stills(r, "L2_demands", 21);
    seeThrough(r, "L2_pointer", 24);
    seeThrough(r, "L2_tool", 20);
}

}  // namespace game
