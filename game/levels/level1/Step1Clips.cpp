// Level 1's animations: their frame actions count loops, play cues, move the scene on and call back
// into the level, which carries the course of the evening from the beating spoon to the chair.
#include "game/levels/level1/Step1Clips.h"

#include "game/levels/Hints.h"
#include "game/levels/level1/Step1.h"
#include "game/shell/MainClass.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

using S = SoundController;

// The level an animation sits in (it sits in a character that sits in the level).
Step1* levelOf(eng::Clip& c) {
    for (eng::DisplayObject* p = c.parent(); p; p = p->parent())
        if (auto* level = dynamic_cast<Step1*>(p)) return level;
    return nullptr;
}

eng::Clip* parentClip(eng::Clip& c) {
    auto* p = c.parent();
    return p && p->isClip() ? static_cast<eng::Clip*>(p) : nullptr;
}

void stopSound(int id) {
    if (MainClass::soundController) MainClass::soundController->stopSound(id);
}

void send(Step1& l, const char* clip, const std::string& label) {
    if (auto* c = l.part(clip)) c->gotoAndStop(label);
}

void sendFrame(Step1& l, const char* clip, int frame) {
    if (auto* c = l.part(clip)) c->gotoAndStop(frame);
}

bool shows(Step1& l, const char* clip, const char* label) {
    auto* c = l.part(clip);
    return c && c->currentLabel() == label;
}

void setVisible(Step1& l, const char* o, bool on) {
    if (auto p = l.object(o)) p->visible = on;
}

using Action = void (*)(eng::Clip&, Step1&);

void on(eng::ClassRegistry& r, const char* cls, int frame, Action act) {
    r.onFrame(cls, frame, [act](eng::Clip& c) {
        if (Step1* l = levelOf(c)) act(c, *l);
    });
}

void stops(eng::ClassRegistry& r, const char* cls, int frames) {
    for (int f = 1; f <= frames; ++f) r.onFrame(cls, f, [](eng::Clip& c) { c.stop(); });
}

// A toy, a plate, a spoon: frame 1 there to be taken, frame 2 taken.
void takeable(eng::ClassRegistry& r, const char* cls) {
    r.onFrame(cls, 1, [](eng::Clip& c) {
        c.stop();
        c.mouseChildren = false;
        c.mouseEnabled = true;
    });
    r.onFrame(cls, 2, [](eng::Clip& c) {
        c.stop();
        c.mouseChildren = true;
        c.mouseEnabled = false;
    });
}

// The last frame of a putting-away animation: the next toy order is counted down.
void putAwayEnd(eng::Clip& c, Step1& l) {
    c.stop();
    l.busy1 = false;
    l.orderTime = l.randomWait(30, 20);
    l.checkComplete();
}

// The frame of `L1_seeClock` on which Quoby stops watching the cuckoo and cheers (set by the art).
constexpr int kCheerFrame = 65;

struct PutAway {
    const char* cls;
    const char* place;
    int shownOn;
    int last;
};

}  // namespace

void registerLevel1Clips(eng::ClassRegistry& r) {
    // ---- the baby at the table ----
    on(r, "Mc_Babybeatplatecopy3_736", 1, [](eng::Clip&, Step1& l) {
        setVisible(l, "spoon", false);
        setVisible(l, "plate", false);
        ++l.beatCount;
    });
    on(r, "Mc_Babybeatplatecopy3_736", 25, [](eng::Clip&, Step1& l) {
        const bool boyGone = shows(l, "boy", "blank");
        if (l.beatCount >= 2 && boyGone) {
            sendFrame(l, "mom", 2);
        } else if (l.beatCount == 3 && !boyGone) {
            l.busy = false;
            l.orderTime = l.randomWait(10, 10);
        }
    });
    on(r, "Mc_Babyseeclock_737", 1, [](eng::Clip&, Step1& l) { ++l.hurrayCount; });
    on(r, "Mc_Babyseeclock_737", 9, [](eng::Clip& c, Step1& l) {
        c.stop();
        if (l.hurrayCount < 4) {
            c.gotoAndPlay(1);
            return;
        }
        l.hurrayCount = 0;
        send(l, "boy", "bye");
        send(l, "girl", "bye");
        l.playEffects("bbye");
        l.playEffects("gbye");
        l.playEffects("bye");
        for (int id : {S::SOUND_HURRAY, S::SOUND_LOLLY, S::SOUND_COOKIE, S::SOUND_CLOCK}) stopSound(id);
        setVisible(l, "ghint", false);
        setVisible(l, "hint", false);
        sendFrame(l, "clock", 1);
        send(l, "quoby", "bye");
    });
    // She watches the cuckoo before she cheers; the cheer then plays on the last frame of this
    // clip (its label "cheer"), which must hold still or the cheer would go with the next frame.
    r.onFrame("L1_seeClock", kCheerFrame, [](eng::Clip& c) { c.stop(); });
    on(r, "Mc_Babythinking_738", 14, [](eng::Clip& c, Step1& l) {
        c.stop();
        l.showHint("h_spoon");
        l.responseTime = 0;
        if (auto* p = parentClip(c)) p->gotoAndStop("normal");
    });

    // ---- the friends ----
    on(r, "Mc_Baby02sitlollyeating_781", 1, [](eng::Clip&, Step1& l) {
        if (l.askhintCount >= 2) ++l.lollyCount;
    });
    on(r, "Mc_Baby02sitlollyeating_781", 4, [](eng::Clip&, Step1& l) { l.playEffects("lolly"); });
    on(r, "Mc_Baby02sitlollyeating_781", 29, [](eng::Clip&, Step1&) { stopSound(S::SOUND_LOLLY); });
    on(r, "Mc_Baby02sitlollyeating_781", 33, [](eng::Clip&, Step1& l) {
        if (l.lollyCount != 1) return;
        sendFrame(l, "clock", 2);
        l.playEffects("clock");
        l.beatCount = 0;
        send(l, "quoby", "hurray");
    });
    on(r, "Mc_boy_eating_758", 1, [](eng::Clip&, Step1& l) {
        if (l.askhintCount >= 2) ++l.cookieCount;
    });
    on(r, "Mc_boy_eating_758", 5, [](eng::Clip&, Step1& l) { l.playEffects("cookie"); });
    on(r, "Mc_boy_eating_758", 29, [](eng::Clip&, Step1& l) {
        stopSound(S::SOUND_COOKIE);
        if (l.cookieCount != 2) return;
        sendFrame(l, "clock", 2);
        l.playEffects("clock");
    });
    on(r, "Mc_boy_watch_byby_760", 1, [](eng::Clip&, Step1& l) { ++l.byeCount; });
    on(r, "Mc_boy_watch_byby_760", 16, [](eng::Clip& c, Step1& l) {
        c.stop();
        if (l.byeCount < 2) {
            c.gotoAndPlay(1);
            return;
        }
        l.byeCount = 0;
        send(l, "quoby", "normal");
        l.responseTime = 0;
        send(l, "girl", "normal");
        l.quobyHintCalled = true;
        sendFrame(l, "hand", 2);
        send(l, "boy", "normal");
    });
    // Walking out of the door: the second friend to go closes it, and Quoby wants her spoon.
    struct Out { const char* cls; const char* self; const char* other; };
    for (Out o : {Out{"Mc_boy_normalstep3_663", "boy1", "girl1"}, Out{"friendstanding2_652", "girl1", "boy1"}}) {
        r.onFrame(o.cls, 1, [](eng::Clip& c) { c.stop(); });
        r.onFrame(o.cls, 15, [o](eng::Clip& c) {
            c.stop();
            Step1* l = levelOf(c);
            if (!l) return;
            auto* other = l->part(o.other);
            if (other && other->currentFrame() == 2) {
                l->playEffects("doorclose");
                sendFrame(*l, "door", 2);
                l->showHint("h_spoon");
            }
            sendFrame(*l, o.self, 2);
        });
    }

    // Her tray spoon, made anew with each of her moods, is gone once she has been given it.
    r.onFrame("Quoby_traySpoon", 1, [](eng::Clip& c) {
        if (Step1* l = levelOf(c)) c.visible = !l->spoonGiven;
    });

    // ---- the cuckoo clock ----
    on(r, "birdclock1_636", 1, [](eng::Clip&, Step1& l) { ++l.cuckooCount; });
    on(r, "birdclock1_636", 15, [](eng::Clip& c, Step1& l) {
        c.stop();
        if (l.cuckooCount == 4) {
            l.beatCount = 0;
            setVisible(l, "spoon", true);
            sendFrame(l, "spoon", 1);
            setVisible(l, "plate", true);
            l.showHint("dinnerdiag");
            showBubble(l.part("ghint"), "girldiag");
            l.playEffects("hurray");
            setVisible(l, "table1", true);
            send(l, "quoby", "hurray");
            send(l, "girl", "lookup");
            send(l, "boy", "lookup");
        }
        c.gotoAndPlay(1);
    });

    // ---- mom ----
    on(r, "momsayclean_564", 1, [](eng::Clip&, Step1& l) {
        l.playEffects("shout");
        setVisible(l, "spoon", true);
        sendFrame(l, "spoon", 1);
        setVisible(l, "table1", true);
        setVisible(l, "plate", true);
        send(l, "quoby", "tense");
        l.responseTime = 0;
    });
    on(r, "momsayclean_564", 2, [](eng::Clip&, Step1& l) { l.playEffects("tense"); });
    on(r, "momsayclean_564", 54, [](eng::Clip& c, Step1& l) {
        c.stop();
        stopSound(S::SOUND_SHOUT);
        l.playEffects("ok");
        send(l, "quoby", "sayok");
        l.showHint("h_mom");
        send(l, "mom", "normal");
    });
    on(r, "momrubquoby_565", 1, [](eng::Clip&, Step1& l) { sendFrame(l, "hand", 1); });
    on(r, "momrubquoby_565", 9, [](eng::Clip&, Step1& l) {
        l.responseTime = 0;
        send(l, "quoby", "normal");
    });
    on(r, "momrubquoby_565", 46, [](eng::Clip& c, Step1& l) {
        c.stop();
        sendFrame(l, "mom", 8);
    });
    on(r, "momgoing_567", 7, [](eng::Clip& c, Step1& l) {
        c.stop();
        l.showHint("h_quoby");
        sendFrame(l, "mom", 1);
    });

    // ---- the standing baby in the play corner ----
    for (PutAway p : {PutAway{"bodyBabyhandlaptop_696", "placelaptop", 10, 16},
                      PutAway{"bodyBabyhandstorybook_700", "placebook", 10, 16},
                      PutAway{"bodyBabyplacedoll_717", "placedoll", 8, 13},
                      PutAway{"bodyBabyplacemobile_702", "placemobile", 8, 17},
                      PutAway{"bodyBabyplaceteddybear_714", "placeteddy", 9, 14},
                      PutAway{"bodyBabyplaceremote_719", "placeremote", 17, 24}}) {
        r.onFrame(p.cls, p.shownOn, [place = p.place](eng::Clip& c) {
            if (Step1* l = levelOf(c)) sendFrame(*l, place, 1);
        });
        on(r, p.cls, p.last, putAwayEnd);
    }
    on(r, "bodyBabyplaceremote_719", 4, [](eng::Clip&, Step1& l) { sendFrame(l, "tv", 3); });
    on(r, "bodyBaby3_4laughshop417_690", 1, [](eng::Clip&, Step1& l) { ++l.laughCount; });
    on(r, "bodyBaby3_4laughshop417_690", 11, [](eng::Clip& c, Step1& l) {
        c.stop();
        if (l.laughCount >= 5) {
            l.busy1 = false;
            l.orderTime = l.randomWait(10, 20);
        } else {
            c.gotoAndPlay(1);
        }
    });
    on(r, "bodyBaby3_4clapingshop963_695", 1, [](eng::Clip&, Step1& l) { ++l.clapCount; });
    on(r, "bodyBaby3_4clapingshop963_695", 11, [](eng::Clip& c, Step1& l) {
        c.stop();
        if (l.clapCount < 3) {
            c.gotoAndPlay(1);
            return;
        }
        l.clapCount = 0;
        l.showHint("h_quoby");
        send(l, "quoby1", "normal");
    });

    // ---- the bubbles ----
    r.onFrame("hintstep1copy2_805", 1, [](eng::Clip& c) { c.stop(); });
    on(r, "hintstep1copy2_805", 10, [](eng::Clip& c, Step1& l) {
        c.stop();
        // Only the baby's own bubble asks for the pointing hand.
        if (c.name == "hint") l.actHint();
    });
    r.onFrame("L1_friendBubble", 1, [](eng::Clip& c) { c.stop(); });
    r.onFrame("L1_friendBubble", 10, [](eng::Clip& c) { c.stop(); });

    // ---- the scene's still props: each frame is a state the level chooses ----
    stops(r, "L1_demands", 13);
    // The pointing hand shows the way and never takes a tap: a press on it reaches what lies below.
    for (int f = 1; f <= 8; ++f)
        r.onFrame("L1_pointer", f, [](eng::Clip& c) {
            c.stop();
            c.mouseEnabled = false;
            c.mouseChildren = false;
            c.hitThrough = true;
        });
    stops(r, "L1_mom", 8);
    stops(r, "L1_clock", 2);
    stops(r, "L1_tv", 3);
    stops(r, "L1_friendOut_boy", 2);
    stops(r, "L1_friendOut_girl", 2);
    for (const char* place : {"L1_place_laptop", "L1_place_doll", "L1_place_teddy", "L1_place_mobile",
                              "L1_place_remote", "L1_place_book"})
        stops(r, place, 2);
    for (const char* cls : {"L1_laptop", "L1_doll", "L1_mobile", "L1_remote", "L1_book", "L1_lolly", "L1_spoon"})
        takeable(r, cls);
}

}  // namespace game
