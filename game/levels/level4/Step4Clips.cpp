// Level 4's animations: mom puts each thing on the trolley, Quoby laughs, claps and jumps, the
// trolley comes and goes; their frame actions call back into the level, which carries the course
// from the first dish to the hug.
#include "game/levels/level4/Step4Clips.h"

#include <vector>

#include "game/levels/Hints.h"
#include "game/levels/level4/Step4.h"
#include "game/shell/MainClass.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

using S = SoundController;

// The level an animation sits in (in a character or the trolley, or in the level itself).
Step4* levelOf(eng::Clip& c) {
    for (eng::DisplayObject* p = c.parent(); p; p = p->parent())
        if (auto* level = dynamic_cast<Step4*>(p)) return level;
    return nullptr;
}

void stopSound(int id) {
    if (MainClass::soundController) MainClass::soundController->stopSound(id);
}

void send(Step4& l, const char* clip, const std::string& label) {
    if (auto* c = l.part(clip)) c->gotoAndStop(label);
}

using Action = void (*)(eng::Clip&, Step4&);

void on(eng::ClassRegistry& r, const char* cls, int frame, Action act) {
    r.onFrame(cls, frame, [act](eng::Clip& c) {
        if (Step4* l = levelOf(c)) act(c, *l);
    });
}

void stops(eng::ClassRegistry& r, const char* cls, int frames) {
    for (int f = 1; f <= frames; ++f) r.onFrame(cls, f, [](eng::Clip& c) { c.stop(); });
}

void setInput(eng::Clip& c, bool self, bool children) {
    c.mouseEnabled = self;
    c.mouseChildren = children;
}

// The trolley's child for a thing the level names, shown on its "dirty" label.
void showOnTrolley(Step4& l, const std::string& child) {
    auto* trolley = l.part("trolly");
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
        if (id != keep) stopSound(id);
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
    // Carried: nothing of her is left to press.
    r.onFrame(cls, 10, [](eng::Clip& c) {
        c.stop();
        c.mouseEnabled = false;
    });

    // Her laughs, her clap and her jump count their passes in the level and act on the last one.
    struct Pass {
        const char* cls;
        int Step4::*count;
        int last;
        int passes;
        Action done;
    };
    auto afterLaugh = [](eng::Clip&, Step4& l) {
        l.laughCount = 0;
        l.busy = false;
        l.orderTime = l.newOrderDelay();
        l.responseTime = 0;
        send(l, "quoby", "normal");
    };
    Pass passes[] = {
        {"bodyBaby3_4laughshop417copy_311", &Step4::laughCount, 9, 1, afterLaugh},
        {"Mc_Baby01standlaughnewdress_garland_386", &Step4::laughCount, 9, 3, afterLaugh},
        {"bodyBaby3_4clapingshop963copy_323", &Step4::clapCount, 9, 1,
         [](eng::Clip&, Step4& l) {
             l.clapCount = 0;
             l.showHint("bunch1");
             send(l, "quoby", "normal");
         }},
        {"bodyBaby3_4jumping_324", &Step4::jumpCount, 26, 1,
         [](eng::Clip&, Step4& l) {
             stopSound(S::SOUND_HURRAY);
             l.jumpCount = 0;
             l.showHint("h_mom");
             send(l, "quoby", "normal");
         }},
    };
    for (const Pass& p : passes) {
        r.onFrame(p.cls, 1, [count = p.count](eng::Clip& c) {
            if (Step4* l = levelOf(c)) ++(l->*count);
        });
        r.onFrame(p.cls, p.last, [p](eng::Clip& c) {
            c.stop();
            Step4* l = levelOf(c);
            if (!l) return;
            if (l->*p.count >= p.passes) p.done(c, *l);
            else c.gotoAndPlay(1);
        });
    }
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
            } else if (auto* trolley = l->part("trolly")) {
                trolley->gotoAndStop(4);
            }
            send(*l, "mom", "normal");
        });
    }
    // "Well done!", and Quoby jumps for joy.
    on(r, "momcomecopy_259", 6, [](eng::Clip&, Step4& l) { l.playEffects("well"); });
    on(r, "momcomecopy_259", 36, [](eng::Clip& c, Step4& l) {
        c.stop();
        stopSound(S::SOUND_WELL);
        l.playEffects("hurray");
        send(l, "quoby", "jump");
        send(l, "mom", "normal");
    });
    // Quoby in her arms: the level is won when she shows "happy".
    on(r, "momnormal_QUOBY_267", 32, [](eng::Clip& c, Step4& l) {
        c.stop();
        stopSound(S::SOUND_LOVEUMOM);
        l.playEffects("laugh");
        send(l, "mom", "happy");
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
        auto* p = c.parent();
        if (p && p->isClip()) static_cast<eng::Clip*>(p)->nextFrame();
    });
    // Leaving with everything on it: mom turns to praise Quoby.
    on(r, "trollerdis1step4_245", 20, [](eng::Clip& c, Step4& l) {
        c.stop();
        send(l, "mom", "saying");
        if (auto* trolley = l.part("trolly")) trolley->gotoAndStop(1);
    });
    // The cloth on its handle and the cup of cutlery are part of the trolley, not things to take.
    for (const char* cls : {"L4_trolleyTowel", "L4_trolleyCup"})
        r.onFrame(cls, 1, [](eng::Clip& c) {
            c.stop();
            setInput(c, false, false);
        });
    for (const char* item : {"vegsoup", "rice", "cake", "chicken", "fish", "water", "bunch1", "bunch2", "napkin1",
                             "napkin2"})
        stops(r, (std::string("L4_t") + item).c_str(), 2);
}

// ---- the things on the table, the bubble and the pointing hand ----

void registerThings(eng::ClassRegistry& r) {
    // A thing at rest names itself when pressed; taken ("blank") it names nothing.
    struct Thing { const char* cls; int frames; };
    for (Thing t : {Thing{"L4_vegsoup", 2}, Thing{"L4_bunch1", 2}, Thing{"L4_bunch2", 2}, Thing{"L4_napkin1", 2},
                    Thing{"L4_napkin2", 2}, Thing{"L4_water", 4}, Thing{"L4_cake", 4}, Thing{"L4_chicken", 4},
                    Thing{"L4_rice", 4}, Thing{"L4_fish", 4}}) {
        for (int f = 1; f < t.frames; ++f) r.onFrame(t.cls, f, [](eng::Clip& c) {
            c.stop();
            setInput(c, true, false);
        });
        r.onFrame(t.cls, t.frames, [](eng::Clip& c) {
            c.stop();
            setInput(c, false, true);
        });
    }
    stops(r, "L4_demands", 11);
    r.onFrame("hintstep4_332", 1, [](eng::Clip& c) { c.stop(); });
    r.onFrame("hintstep4_332", 4, [](eng::Clip& c) {
        c.stop();
        Step4* l = levelOf(c);
        if (!l) return;
        if (innerLabel(&c) == "h_mom")
            if (auto* hand = l->part("hand")) hand->gotoAndStop(3);
        l->actHint();
    });
    // The pointing hand shows the way and never takes a tap: a press on it reaches what lies below.
    for (int f = 1; f <= 18; ++f)
        r.onFrame("L4_pointer", f, [](eng::Clip& c) {
            c.stop();
            setInput(c, false, false);
            c.hitThrough = true;
        });
}

}  // namespace

void registerLevel4Clips(eng::ClassRegistry& r) {
    registerQuoby(r);
    registerMom(r);
    registerTrolley(r);
    registerThings(r);
}

}  // namespace game
