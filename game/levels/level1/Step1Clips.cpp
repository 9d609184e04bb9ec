// Level 1's animations: their frame actions count loops, play cues, move the scene on and call back
// into the level, which carries the course of the evening from the beating spoon to the chair.
#include "game/levels/level1/Step1Clips.h"

#include "game/levels/FrameActions.h"
#include "game/levels/Hints.h"
#include "game/levels/level1/Step1.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

using S = SoundController;

using Frames = LevelFrames<Step1>;
constexpr auto levelOf = Frames::levelOf;
constexpr auto on = Frames::on;
using Action = Frames::Action;

// A toy, a plate, a spoon: frame 1 there to be taken, frame 2 taken.
void takeable(eng::ClassRegistry& r, const char* cls) { props(r, cls, {{1, kPick}, {2, kTaken}}); }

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

// The baby at the table.
void babyAtTable(eng::ClassRegistry& r) {
    on(r, "Mc_Babybeatplatecopy3_736", 1, [](eng::Clip&, Step1& l) {
        l.hide("spoon");
        l.hide("plate");
        ++l.beatCount;
    });
    on(r, "Mc_Babybeatplatecopy3_736", 25, [](eng::Clip&, Step1& l) {
        const bool boyGone = l.shows("boy", "blank");
        if (l.beatCount >= 2 && boyGone) {
            l.sendTo("mom", 2);
        } else if (l.beatCount == 3 && !boyGone) {
            l.busy = false;
            l.orderTime = l.randomWait(10, 10);
        }
    });
    // Four cheers, then the friends say goodbye.
    Frames::passes(r, "Mc_Babyseeclock_737", 9, &Step1::hurrayCount, 4, [](eng::Clip&, Step1& l) {
        l.sendTo("boy", "bye");
        l.sendTo("girl", "bye");
        l.playEffects("bbye");
        l.playEffects("gbye");
        l.playEffects("bye");
        stopSounds({S::SOUND_HURRAY, S::SOUND_LOLLY, S::SOUND_COOKIE, S::SOUND_CLOCK});
        l.hide("ghint");
        l.hide("hint");
        l.sendTo("clock", 1);
        l.sendTo("quoby", "bye");
    });
    // She watches the cuckoo before she cheers; the cheer then plays on the last frame of this
    // clip (its label "cheer"), which must hold still or the cheer would go with the next frame.
    r.onFrame("L1_seeClock", kCheerFrame, [](eng::Clip& c) { c.stop(); });
    on(r, "Mc_Babythinking_738", 14, [](eng::Clip& c, Step1& l) {
        c.stop();
        l.showHint("h_spoon");
        l.responseTime = 0;
        if (auto* p = holderOf(c)) p->gotoAndStop("normal");
    });
}

// The friends.
void friends(eng::ClassRegistry& r) {
    on(r, "Mc_Baby02sitlollyeating_781", 1, [](eng::Clip&, Step1& l) {
        if (l.askhintCount >= 2) ++l.lollyCount;
    });
    on(r, "Mc_Baby02sitlollyeating_781", 4, [](eng::Clip&, Step1& l) { l.playEffects("lolly"); });
    on(r, "Mc_Baby02sitlollyeating_781", 29, [](eng::Clip&, Step1&) { stopSounds({S::SOUND_LOLLY}); });
    on(r, "Mc_Baby02sitlollyeating_781", 33, [](eng::Clip&, Step1& l) {
        if (l.lollyCount != 1) return;
        l.sendTo("clock", 2);
        l.playEffects("clock");
        l.beatCount = 0;
        l.sendTo("quoby", "hurray");
    });
    on(r, "Mc_boy_eating_758", 1, [](eng::Clip&, Step1& l) {
        if (l.askhintCount >= 2) ++l.cookieCount;
    });
    on(r, "Mc_boy_eating_758", 5, [](eng::Clip&, Step1& l) { l.playEffects("cookie"); });
    on(r, "Mc_boy_eating_758", 29, [](eng::Clip&, Step1& l) {
        stopSounds({S::SOUND_COOKIE});
        if (l.cookieCount != 2) return;
        l.sendTo("clock", 2);
        l.playEffects("clock");
    });
    Frames::passes(r, "Mc_boy_watch_byby_760", 16, &Step1::byeCount, 2, [](eng::Clip&, Step1& l) {
        l.sendTo("quoby", "normal");
        l.responseTime = 0;
        l.sendTo("girl", "normal");
        l.quobyHintCalled = true;
        l.sendTo("hand", 2);
        l.sendTo("boy", "normal");
    });
    // Walking out of the door: the second friend to go closes it, and Quoby wants her spoon.
    struct Out { const char* cls; const char* self; const char* other; };
    for (Out o : {Out{"Mc_boy_normalstep3_663", "boy1", "girl1"}, Out{"friendstanding2_652", "girl1", "boy1"}}) {
        r.onFrame(o.cls, 1, [](eng::Clip& c) { c.stop(); });
        r.onFrame(o.cls, 15, [o](eng::Clip& c) {
            c.stop();
            Step1* l = levelOf(c);
            if (!l) return;
            auto* other = l->placedClip(o.other);
            if (other && other->currentFrame() == 2) {
                l->playEffects("doorclose");
                l->sendTo("door", 2);
                l->showHint("h_spoon");
            }
            l->sendTo(o.self, 2);
        });
    }

    // Her tray spoon, made anew with each of her moods, is gone once she has been given it.
    r.onFrame("Quoby_traySpoon", 1, [](eng::Clip& c) {
        if (Step1* l = levelOf(c)) c.visible = !l->spoonGiven;
    });
}

// The cuckoo clock.
void cuckooClock(eng::ClassRegistry& r) {
    on(r, "birdclock1_636", 1, [](eng::Clip&, Step1& l) { ++l.cuckooCount; });
    on(r, "birdclock1_636", 15, [](eng::Clip& c, Step1& l) {
        c.stop();
        if (l.cuckooCount == 4) {
            l.beatCount = 0;
            l.show("spoon");
            l.sendTo("spoon", 1);
            l.show("plate");
            l.showHint("dinnerdiag");
            showBubble(l.placedClip("ghint"), "girldiag");
            l.playEffects("hurray");
            l.show("table1");
            l.sendTo("quoby", "hurray");
            l.sendTo("girl", "lookup");
            l.sendTo("boy", "lookup");
        }
        c.gotoAndPlay(1);
    });
}

// Mom.
void mom(eng::ClassRegistry& r) {
    on(r, "momsayclean_564", 1, [](eng::Clip&, Step1& l) {
        l.playEffects("shout");
        l.show("spoon");
        l.sendTo("spoon", 1);
        l.show("table1");
        l.show("plate");
        l.sendTo("quoby", "tense");
        l.responseTime = 0;
    });
    on(r, "momsayclean_564", 2, [](eng::Clip&, Step1& l) { l.playEffects("tense"); });
    on(r, "momsayclean_564", 54, [](eng::Clip& c, Step1& l) {
        c.stop();
        stopSounds({S::SOUND_SHOUT});
        l.playEffects("ok");
        l.sendTo("quoby", "sayok");
        l.showHint("h_mom");
        l.sendTo("mom", "normal");
    });
    on(r, "momrubquoby_565", 1, [](eng::Clip&, Step1& l) { l.sendTo("hand", 1); });
    on(r, "momrubquoby_565", 9, [](eng::Clip&, Step1& l) {
        l.responseTime = 0;
        l.sendTo("quoby", "normal");
    });
    on(r, "momrubquoby_565", 46, [](eng::Clip& c, Step1& l) {
        c.stop();
        l.sendTo("mom", 8);
    });
    on(r, "momgoing_567", 7, [](eng::Clip& c, Step1& l) {
        c.stop();
        l.showHint("h_quoby");
        l.sendTo("mom", 1);
    });
}

// The standing baby in the play corner.
void playCorner(eng::ClassRegistry& r) {
    for (PutAway p : {PutAway{"bodyBabyhandlaptop_696", "placelaptop", 10, 16},
                      PutAway{"bodyBabyhandstorybook_700", "placebook", 10, 16},
                      PutAway{"bodyBabyplacedoll_717", "placedoll", 8, 13},
                      PutAway{"bodyBabyplacemobile_702", "placemobile", 8, 17},
                      PutAway{"bodyBabyplaceteddybear_714", "placeteddy", 9, 14},
                      PutAway{"bodyBabyplaceremote_719", "placeremote", 17, 24}}) {
        r.onFrame(p.cls, p.shownOn, [place = p.place](eng::Clip& c) {
            if (Step1* l = levelOf(c)) l->sendTo(place, 1);
        });
        on(r, p.cls, p.last, putAwayEnd);
    }
    on(r, "bodyBabyplaceremote_719", 4, [](eng::Clip&, Step1& l) { l.sendTo("tv", 3); });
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
    Frames::passes(r, "bodyBaby3_4clapingshop963_695", 11, &Step1::clapCount, 3, [](eng::Clip&, Step1& l) {
        l.showHint("h_quoby");
        l.sendTo("quoby1", "normal");
    });
}

// The bubbles.
void bubbles(eng::ClassRegistry& r) {
    r.onFrame("hintstep1copy2_805", 1, [](eng::Clip& c) { c.stop(); });
    on(r, "hintstep1copy2_805", 10, [](eng::Clip& c, Step1& l) {
        c.stop();
        // Only the baby's own bubble asks for the pointing hand.
        if (c.name == "hint") l.actHint();
    });
    r.onFrame("L1_friendBubble", 1, [](eng::Clip& c) { c.stop(); });
    r.onFrame("L1_friendBubble", 10, [](eng::Clip& c) { c.stop(); });
}

// The scene's still props: each frame is a state the level chooses.
void stillProps(eng::ClassRegistry& r) {
    stills(r, "L1_demands", 13);
    seeThrough(r, "L1_pointer", 8);
    stills(r, "L1_mom", 8);
    stills(r, "L1_clock", 2);
    stills(r, "L1_tv", 3);
    stills(r, "L1_friendOut_boy", 2);
    stills(r, "L1_friendOut_girl", 2);
    for (const char* place : {"L1_place_laptop", "L1_place_doll", "L1_place_teddy", "L1_place_mobile",
                              "L1_place_remote", "L1_place_book"})
        stills(r, place, 2);
    for (const char* cls : {"L1_laptop", "L1_doll", "L1_mobile", "L1_remote", "L1_book", "L1_lolly", "L1_spoon"})
        takeable(r, cls);
}

}  // namespace

void registerLevel1Clips(eng::ClassRegistry& r) {
    babyAtTable(r);
    friends(r);
    cuckooClock(r);
    mom(r);
    playCorner(r);
    bubbles(r);
    stillProps(r);
}

}  // namespace game
