// Level 4's animations: mom puts each thing on the trolley, Quoby laughs, claps and jumps, the
// trolley comes and goes; their frame actions call back into the level, which carries the course
// from the first dish to the hug.
#include "game/levels/level4/Step4Clips.h"

#include <vector>

#include "game/levels/FrameActions.h"
#include "game/levels/Hints.h"
#include "game/levels/level4/Step4.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

using S = SoundController;

using Frames = LevelFrames<Step4>;
constexpr auto levelOf = Frames::levelOf;
constexpr auto on = Frames::on;

// The trolley's child for a thing the level names, shown on its "dirty" label.
void showOnTrolley(Step4& l, const std::string& child) {
    auto* trolley = l.placedClip("trolly");
    auto o = trolley ? trolley->getChildByName(child) : nullptr;
    if (!o) return;
    o->visible = true;
    if (o->isClip()) static_cast<eng::Clip&>(*o).gotoAndStop("dirty");
}

// ---- Quoby's voice follows her pose ----

const std::vector<int>& babyVoices() {
    static const std::vector<int> set = {S::SOUND_CRY, S::SOUND_WATCH, S::SOUND_TENSED, S::SOUND_SOB, S::SOUND_LAUGH,
                                         S::SOUND_CLAP};
    return set;
}
constexpr int kSilent = -1;

void keepOnly(int keep) {
    for (int id : babyVoices())
        if (id != keep) stopSounds({id});
}

void registerQuoby(eng::ClassRegistry& r) {
    const char* cls = "Mc_Babystanding3_4in3stepcopy_304";
    r.onFrame(cls, 1, [](eng::Clip& c) {
        c.stop();
        c.mouseEnabled = true;
        keepOnly(kSilent);
    });
    struct Keep { int frame; int sound; };
    for (Keep k : {Keep{2, S::SOUND_CRY}, Keep{3, S::SOUND_LAUGH}, Keep{7, S::SOUND_LAUGH}, Keep{4, S::SOUND_WATCH},
                   Keep{5, S::SOUND_TENSED}, Keep{6, S::SOUND_SOB}, Keep{8, S::SOUND_CLAP}, Keep{9, kSilent}})
        r.onFrame(cls, k.frame, [sound = k.sound](eng::Clip&) { keepOnly(sound); });
    // Carried: nothing of her is left to press, and she is calm in mom's arms.
    r.onFrame(cls, 10, [](eng::Clip& c) {
        c.stop();
        c.mouseEnabled = false;
        keepOnly(kSilent);
    });

    auto afterLaugh = [](eng::Clip&, Step4& l) {
        l.busy = false;
        l.orderTime = l.newOrderDelay();
        l.responseTime = 0;
        l.sendTo("quoby", "normal");
    };
    Frames::passes(r, "bodyBaby3_4laughshop417copy_311", 9, &Step4::laughCount, 1, afterLaugh);
    Frames::passes(r, "Mc_Baby01standlaughnewdress_garland_386", 9, &Step4::laughCount, 3, afterLaugh);
    Frames::passes(r, "bodyBaby3_4clapingshop963copy_323", 9, &Step4::clapCount, 1, [](eng::Clip&, Step4& l) {
        l.showHint("bunch1");
        l.sendTo("quoby", "normal");
    });
    Frames::passes(r, "bodyBaby3_4jumping_324", 26, &Step4::jumpCount, 1, [](eng::Clip&, Step4& l) {
        stopSounds({S::SOUND_HURRAY});
        l.showHint("h_mom");
        l.sendTo("quoby", "normal");
    });
}

// ---- mom ----

void registerMom(eng::ClassRegistry& r) {
    // Standing still, she takes presses for herself: a press on her names her.
    r.onFrame("Momanimatin4thstep_249", 1, [](eng::Clip& c) {
        c.stop();
        c.mouseChildren = false;
    });
    struct Put { const char* cls; const char* child; };
    // The dishes: each counts as done once it is on the trolley.
    for (Put p : {Put{"momputsouppot_285", "tvegsoup"}, Put{"momputricetray_291", "trice"},
                  Put{"momputcakeplate_287", "tcake"}, Put{"momputchikenbowl_293", "tchicken"},
                  Put{"momputfishtry_289", "tfish"}, Put{"momputwaterjugcopy_294", "twater"}}) {
        r.onFrame(p.cls, 8, [child = p.child](eng::Clip& c) {
            if (Step4* l = levelOf(c)) showOnTrolley(*l, child);
        });
        on(r, p.cls, 16, [](eng::Clip& c, Step4& l) {
            c.stop();
            l.busy = false;
            l.orderTime = l.newOrderDelay();
            l.checkComplete();
        });
    }
    // The plates and napkins: each asks for the next; the last napkin sends the trolley away.
    struct Next { const char* cls; const char* child; const char* ask; };
    for (Next n : {Next{"momputplates_280", "tbunch1", "bunch2"}, Next{"momputplatescopy_283", "tbunch2", "h_napkin2"},
                   Next{"momplacenapkin2_298", "tnapkin2", "h_napkin1"}, Next{"momplacenapkin_296", "tnapkin1", nullptr}}) {
        r.onFrame(n.cls, 8, [child = n.child](eng::Clip& c) {
            if (Step4* l = levelOf(c)) showOnTrolley(*l, child);
        });
        r.onFrame(n.cls, 16, [ask = n.ask](eng::Clip& c) {
            c.stop();
            Step4* l = levelOf(c);
            if (!l) return;
            if (ask) {
                l->showHint(ask);
            } else if (auto* trolley = l->placedClip("trolly")) {
                trolley->gotoAndStop(4);
            }
            l->sendTo("mom", "normal");
        });
    }
    // "Well done!", and Quoby jumps for joy.
    on(r, "momcomecopy_259", 6, [](eng::Clip&, Step4& l) { l.playEffects("well"); });
    on(r, "momcomecopy_259", 36, [](eng::Clip& c, Step4& l) {
        c.stop();
        stopSounds({S::SOUND_WELL});
        l.playEffects("hurray");
        l.sendTo("quoby", "jump");
        l.sendTo("mom", "normal");
    });
    // Quoby in her arms: the level is won when she shows "happy".
    on(r, "momnormal_QUOBY_267", 32, [](eng::Clip& c, Step4& l) {
        c.stop();
        stopSounds({S::SOUND_LOVEUMOM});
        l.playEffects("laugh");
        l.sendTo("mom", "happy");
    });
}

// ---- the trolley ----

void registerTrolley(eng::ClassRegistry& r) {
    r.onFrame("trolley_206", 1, [](eng::Clip& c) { c.stop(); });
    r.onFrame("trolley_206", 2, [](eng::Clip& c) { c.stop(); });
    r.onFrame("trolley_206", 3, [](eng::Clip& c) {
        c.stop();
        if (Step4* l = levelOf(c)) l->setVisibility();
    });
    r.onFrame("trolley_206", 4, [](eng::Clip& c) { c.stop(); });
    // Arriving: it rolls in and stands by.
    r.onFrame("trolly1step4_207", 20, [](eng::Clip& c) {
        c.stop();
        holderOn(c);
    });
    // Leaving with everything on it: mom turns to praise Quoby.
    on(r, "trollerdis1step4_245", 20, [](eng::Clip& c, Step4& l) {
        c.stop();
        l.sendTo("mom", "saying");
        l.sendTo("trolly", 1);
    });
    // The cloth on its handle and the cup of cutlery are part of the trolley, not things to take.
    for (const char* cls : {"L4_trolleyTowel", "L4_trolleyCup"})
        props(r, cls, {{1, kClosed}});
    for (const char* item : {"vegsoup", "rice", "cake", "chicken", "fish", "water", "bunch1", "bunch2", "napkin1",
                             "napkin2"})
        stills(r, std::string("L4_t") + item, 2);
}

// ---- the things on the table, the bubble and the pointing hand ----

void registerThings(eng::ClassRegistry& r) {
    // A thing at rest names itself when pressed; taken ("blank") it names nothing.
    struct Thing { const char* cls; int frames; };
    for (Thing t : {Thing{"L4_vegsoup", 2}, Thing{"L4_bunch1", 2}, Thing{"L4_bunch2", 2}, Thing{"L4_napkin1", 2},
                    Thing{"L4_napkin2", 2}, Thing{"L4_water", 4}, Thing{"L4_cake", 4}, Thing{"L4_chicken", 4},
                    Thing{"L4_rice", 4}, Thing{"L4_fish", 4}}) {
        for (int f = 1; f < t.frames; ++f) props(r, t.cls, {{f, kPick}});
        props(r, t.cls, {{t.frames, kTaken}});
    }
    stills(r, "L4_demands", 11);
    r.onFrame("hintstep4_332", 1, [](eng::Clip& c) { c.stop(); });
    r.onFrame("hintstep4_332", 4, [](eng::Clip& c) {
        c.stop();
        Step4* l = levelOf(c);
        if (!l) return;
        if (innerLabel(&c) == "h_mom") l->setHand(3);
        l->actHint();
    });
    seeThrough(r, "L4_pointer", 18);
}

}  // namespace

void registerLevel4Clips(eng::ClassRegistry& r) {
    registerQuoby(r);
    registerMom(r);
    registerTrolley(r);
    registerThings(r);
}

}  // namespace game
