// Level 3's animations: at their key frames they stop sounds, set other things of the scene, ask
// for the next bubble and move their holder on, so that the meal goes from grace to the horse.
#include "game/levels/level3/Step3Clips.h"

#include <initializer_list>

#include "game/levels/Hints.h"
#include "game/levels/level3/Step3.h"
#include "game/shell/MainClass.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

using S = SoundController;

// The level an animation sits in (inside a character, a glass or a bubble that sits in the level).
Step3* levelOf(eng::Clip& c) {
    // The search starts at the parent, so a clip is not taken for its own level, and it climbs
    // through however many holders lie in between.
    for (eng::DisplayObject* p = c.parent(); p; p = p->parent())
        if (auto* level = dynamic_cast<Step3*>(p)) return level;
    // A clip with no Step3 above it gets null, and on() then leaves its action out.
    return nullptr;
}

// Looks at the direct parent only; null means there is no parent or it is not a clip, so callers
// test the result before they move it.
eng::Clip* holderOf(eng::Clip& c) {
    auto* p = c.parent();
    return p && p->isClip() ? static_cast<eng::Clip*>(p) : nullptr;
}

// With no sound controller the call does nothing, and the animations run on in silence.
void stopSound(std::initializer_list<int> ids) {
    if (!MainClass::soundController) return;
    for (int id : ids) MainClass::soundController->stopSound(id);
}

// A part that is not found is passed over, here and in frame and show, so an action still gets to
// its remaining steps.
void send(Step3& l, const char* clip, const std::string& label) {
    if (auto* c = l.part(clip)) c->gotoAndStop(label);
}
void frame(Step3& l, const char* clip, int f) {
    if (auto* c = l.part(clip)) c->gotoAndStop(f);
}
void show(Step3& l, const char* o, bool on = true) {
    if (auto p = l.object(o)) p->visible = on;
}
void showAt(Step3& l, const char* o, const char* label) {
    show(l, o);
    send(l, o, label);
}
// Compares the label the part stands on and does not ask whether the part is visible. A missing
// part counts as no match.
bool shows(Step3& l, const char* clip, const char* label) {
    auto* c = l.part(clip);
    return c && c->currentLabel() == label;
}
// The label inside the hint bubble serves as a record of how far the meal has come: the laugh and
// mom's eating choose their next step by it.
std::string quobyAsks(Step3& l) { return innerLabel(l.part("hint")); }
void hand(Step3& l, int f) { frame(l, "hand", f); }

// The holder goes to a label and stays there; or one frame on.
void holderTo(eng::Clip& c, const char* label) {
    if (auto* h = holderOf(c)) h->gotoAndStop(label);
}
void holderOn(eng::Clip& c) {
    // Depends on the order of the holder's frames: the pose to follow must stand right after this
    // one, whereas holderTo finds its pose by label wherever it is.
    if (auto* h = holderOf(c)) h->nextFrame();
}

// Mom goes on eating from where her eating loops.
void momEatsOn(Step3& l) {
    // Mom goes to eatfish before her child is looked up, so that the lookup sees the children she
    // has at that label. If no clip named eating is among them, she simply stays there.
    send(l, "mom", "eatfish");
    auto* mom = l.part("mom");
    auto eating = mom ? mom->getChildByName("eating") : nullptr;
    if (eating && eating->isClip()) static_cast<eng::Clip&>(*eating).gotoAndPlay("continueeat");
}

using Action = void (*)(eng::Clip&, Step3&);

// Without a level above the clip nothing of the action runs, not even a c.stop() inside it. Clips
// that must stop in any case are bound through r.onFrame directly.
void on(eng::ClassRegistry& r, const char* cls, int f, Action act) {
    r.onFrame(cls, f, [act](eng::Clip& c) {
        if (Step3* l = levelOf(c)) act(c, *l);
    });
}
void onEach(eng::ClassRegistry& r, const char* cls, std::initializer_list<int> frames, Action act) {
    for (int f : frames) on(r, cls, f, act);
}

// A clip that plays one pass and then its ending: frame 1 counts, the last frame ends it.
template <int Step3::*Count>
void passes(eng::ClassRegistry& r, const char* cls, int last, Action ending) {
    // Action is a plain function pointer, so this lambda cannot capture which counter to raise;
    // the counter comes in as a template argument instead.
    on(r, cls, 1, [](eng::Clip&, Step3& l) { ++(l.*Count); });
    r.onFrame(cls, last, [ending](eng::Clip& c) {
        Step3* l = levelOf(c);
        if (!l) return;
        c.stop();
        // One counted pass is enough. If the last frame is reached with the counter at 0, for
        // instance because the clip was entered past frame 1, it goes back to frame 1, where the
        // counter becomes 1, and the next arrival ends it.
        if (l->*Count >= 1) {
            // Cleared before the ending runs, so that the next showing of the clip counts from 0
            // again.
            l->*Count = 0;
            ending(c, *l);
        } else {
            c.gotoAndPlay(1);
        }
    });
}

// What a frame of a still prop does with the pointer.
struct Input {
    // When false, the play head is left as it was, moving or halted.
    bool stop = true;
    int self = -1;       // 1 on, 0 off, -1 as it was
    int children = -1;
};
// With its children off, a press on any part counts for the clip itself; whether the clip takes
// presses at all stays as it was set before.
constexpr Input kRest{true, -1, 0};
// Unlike kRest this also switches the clip on, so going back to such a frame makes it pressable
// again.
constexpr Input kPick{true, 1, 0};
constexpr Input kTaken{true, 0, 1};
constexpr Input kStopSelfOff{true, 0, -1};
constexpr Input kSelfOff{false, 0, -1};
constexpr Input kStill{true, -1, -1};

void props(eng::ClassRegistry& r, const char* cls, std::initializer_list<std::pair<int, Input>> frames) {
    // Each Input is copied into its lambda, because the list is gone by the time the frame is
    // played.
    for (const auto& [f, in] : frames)
        r.onFrame(cls, f, [in = in](eng::Clip& c) {
            if (in.stop) c.stop();
            // A value of -1 keeps what an earlier frame set. NAPKIN_133 turns its children off on
            // frame 1, and frame 2 changes only self, so the children are still off there.
            if (in.self >= 0) c.mouseEnabled = in.self == 1;
            if (in.children >= 0) c.mouseChildren = in.children == 1;
        });
}
void stills(eng::ClassRegistry& r, const char* cls, int frames) {
    for (int f = 1; f <= frames; ++f) r.onFrame(cls, f, [](eng::Clip& c) { c.stop(); });
}

// The order of the meal is not written down in one place. A pose clip stops at its end and moves
// its holder to the next pose, while the bubbles it asks for and the labels it sends to mom bring
// on the steps between. A changed label or frame here can therefore break the chain in mom() as
// well.
void quobySeated(eng::ClassRegistry& r) {
    // Grace: she takes her spoon before mom, and is told to wait.
    on(r, "Mc_Babytakesoup_452", 12, [](eng::Clip&, Step3& l) {
        send(l, "mom", "sayno");
        l.showMHint("h_momsay");
    });
    on(r, "Mc_Babytakesoup_452", 32, [](eng::Clip& c, Step3& l) {
        c.stop();
        show(l, "plate2");
        holderTo(c, "tensespoon");
    });
    on(r, "Mc_Babysitprayertime_454", 90, [](eng::Clip& c, Step3& l) {
        c.stop();
        stopSound({S::SOUND_PRAYER});
        // momHintCalled is raised along with the bubbles h_napkin1, h_bowl1, h_soupspoon1 and
        // h_fish; the bubbles of mere talk, such as h_momsay or soupdiag, leave it alone.
        l.momHintCalled = true;
        l.showMHint("h_napkin1");
        send(l, "mom", "normal");
        l.responseTime = 0;
        holderTo(c, "normal");
    });
    on(r, "Mc_Babysitnapkinonlaps_456", 23, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.responseTime = 0;
        l.momHintCalled = true;
        l.showMHint("h_bowl1");
        holderTo(c, "normal");
    });
    // Soup: she bangs the table spoon, throws it, and mom shows how soup is eaten.
    passes<&Step3::moveCount>(r, "quobyeatsoupmovespoon_457", 11, [](eng::Clip& c, Step3&) {
        stopSound({S::SOUND_SPOON});
        holderTo(c, "throwspoon");
    });
    on(r, "Mc_Babytakespoomnmovbowl_459", 10, [](eng::Clip&, Step3& l) {
        l.showMHint("soupdiag");
        send(l, "mom", "sayno1");
        l.MomSound();
    });
    // Frame 10 put mom on sayno1, and as long as she stands there this frame jumps back to F26.
    // Once her label changes the clip plays on to frames 38 and 41, which put the spoon, bowl and
    // plate back.
    on(r, "Mc_Babytakespoomnmovbowl_459", 28, [](eng::Clip& c, Step3& l) {
        // She waits while mom teaches.
        if (shows(l, "mom", "sayno1")) c.gotoAndPlay("F26");
    });
    on(r, "Mc_Babytakespoomnmovbowl_459", 38, [](eng::Clip&, Step3& l) { frame(l, "tbspoon2", 1); });
    on(r, "Mc_Babytakespoomnmovbowl_459", 41, [](eng::Clip& c, Step3& l) {
        c.stop();
        show(l, "pbowl2");
        frame(l, "pbowl2", 2);
        show(l, "plate2");
        holderTo(c, "normal");
    });
    // Her spoonfuls: the soup in her bowl goes down; the 2nd and 3rd slurp.
    on(r, "quobyeatsoup_460", 1, [](eng::Clip& c, Step3& l) {
        if (auto b = c.getChildByName("inbowl"); b && b->isClip())
            static_cast<eng::Clip&>(*b).gotoAndStop(l.eatCount == 3 ? 4 : 2);
    });
    // Counted on frame 2, because the loop from frame 39 comes back here and not to frame 1, which
    // would set the bowl back to its first look.
    on(r, "quobyeatsoup_460", 2, [](eng::Clip&, Step3& l) { ++l.eatCount; });
    on(r, "quobyeatsoup_460", 8, [](eng::Clip& c, Step3& l) {
        // Indexed by the spoonful, so the bowl goes to frames 8, 3, 4 and 9 for counts 1 to 4.
        // Entry 0 is a filler, and the range test below keeps the index inside the table.
        static const int left[] = {0, 8, 3, 4, 9};
        auto b = c.getChildByName("inbowl");
        if (b && b->isClip() && l.eatCount >= 1 && l.eatCount <= 4)
            static_cast<eng::Clip&>(*b).gotoAndStop(left[l.eatCount]);
    });
    on(r, "quobyeatsoup_460", 21, [](eng::Clip&, Step3& l) {
        if (l.eatCount == 2 || l.eatCount == 3) l.playEffects("mouth");
    });
    // Decides after every spoonful. Counts 1 and 2 loop for another, count 3 breaks off for mom's
    // words about the noise, and count 4, reached in the second showing, ends the soup and lays
    // the spoon down.
    on(r, "quobyeatsoup_460", 39, [](eng::Clip& c, Step3& l) {
        c.stop();
        stopSound({S::SOUND_MOUTH, S::SOUND_EAT});
        if (l.eatCount == 3) {
            // She is tense before mom starts to talk, so mom's talk finds her so and shows her
            // own bowl half eaten.
            holderTo(c, "souptense");
            show(l, "plate1");
            send(l, "mom", "sayno");
            l.showMHint("noisediag");
        } else if (l.eatCount == 4) {
            if (auto b = c.getChildByName("inbowl"); b && b->isClip()) static_cast<eng::Clip&>(*b).gotoAndStop(5);
            holderTo(c, "placespoon");
        } else {
            c.gotoAndPlay(2);
        }
    });
    // Shows the bowl and plate again that momtakesoupspoon_403 hid when it sent Quoby to eatsoup.
    on(r, "quobyplacespooninbowl_465", 12, [](eng::Clip& c, Step3& l) {
        c.stop();
        show(l, "pbowl2");
        show(l, "plate2");
        frame(l, "pbowl2", 5);
        l.momHintCalled = true;
        hand(l, 5);
        holderTo(c, "normal");
    });
    // One laugh serves several points of the meal, and the bubble's label tells which one this is.
    // After h_fish comes h_chicken, after h_glass comes h_cake, and with any other label, as after
    // the soup, h_fish is shown at once instead of later.
    passes<&Step3::laughCount>(r, "Mc_Babysitlaughin2copy_435", 20, [](eng::Clip& c, Step3& l) {
        const std::string asked = quobyAsks(l);
        if (asked == "h_fish") {
            l.askLater("h_chicken");
        } else if (asked == "h_glass") {
            l.askLater("h_cake");
        } else {
            l.momHintCalled = true;
            l.showMHint("h_fish");
        }
        holderTo(c, "normal");
    });
    on(r, "quobysaynono_466", 22, [](eng::Clip& c, Step3& l) {
        c.stop();
        stopSound({S::SOUND_NO});
        show(l, "plate2");
        l.playEffects("laugh");
        holderTo(c, "laugh");
    });
    // Fork and knife: first held the wrong way, then as mom shows.
    on(r, "quobydinnerforkinhand_467", 6, [](eng::Clip&, Step3& l) {
        auto bubble = l.object("mhint");
        // A bubble of mom's that is already up is kept, and mom is then not sent to sayno either.
        if (bubble && bubble->visible) return;
        send(l, "mom", "sayno");
        l.showMHint("h_momsay2");
        l.MomSound();
    });
    on(r, "quobydinnerforkinhand_467", 15, [](eng::Clip& c, Step3&) {
        c.stop();
        holderTo(c, "forkmomlook");
    });
    // Bound without on(), since it needs just the holder and the sound controller; it ends its
    // pose even with no level above it.
    r.onFrame("quobysaysyeah_470", 14, [](eng::Clip& c) {
        c.stop();
        stopSound({S::SOUND_YES});
        holderTo(c, "dinforknormal");
    });
    r.onFrame("quobyDOWNELOWtense_475", 1, [](eng::Clip& c) { c.stop(); });
    on(r, "quobyDOWNELOW_474", 15, [](eng::Clip& c, Step3& l) {
        c.stop();
        show(l, "plate1", false);
        l.showMHint("h_momsay4");
        l.MomSound();
        // With callYeah already true, the last frame of mom's talk does not set hintCount back to
        // 0 a second time.
        l.callYeah = true;
        l.hintCount = 0;
    });
    on(r, "quobyholdchichenfork_479", 20, [](eng::Clip&, Step3&) { stopSound({S::SOUND_CUT}); });
    // The cut sound has been stopped three frames earlier, so it does not run on into the next
    // pose.
    r.onFrame("quobyholdchichenfork_479", 23, [](eng::Clip& c) {
        c.stop();
        holderOn(c);
    });
    r.onFrame("quobyforkinrighthand_480", 10, [](eng::Clip& c) {
        c.stop();
        holderTo(c, "eatchicken");
    });
    // Three bites, each sound stopped by the list below: started on 12, 36 and 59, stopped on 24,
    // 47 and 65. A frame moved in one list needs its partner moved in the other.
    onEach(r, "quobyholdchicheneating_481", {12, 36, 59}, [](eng::Clip&, Step3& l) { l.playEffects("eat"); });
    onEach(r, "quobyholdchicheneating_481", {24, 47, 65}, [](eng::Clip&, Step3&) { stopSound({S::SOUND_EAT}); });
    on(r, "quobyholdchicheneating_481", 16, [](eng::Clip&, Step3& l) { momEatsOn(l); });
    // Lays the table for the next course before asking for it: plate blank, knife and fork back on
    // frame 1, then h_rice.
    on(r, "quobyholdchicheneating_481", 85, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.responseTime = 0;
        showAt(l, "plate2", "blank");
        frame(l, "dinknife2", 1);
        frame(l, "dinfork2", 1);
        l.askLater("h_rice");
        holderTo(c, "normal");
    });
    // Rice: the doorbell rings at her first bite.
    on(r, "quobyeatriceplacespoon_484", 11, [](eng::Clip&, Step3& l) { l.playEffects("eat"); });
    // The bell starts while she is still chewing; the eating sound runs from frame 11 to 25. It is
    // frame 1 of the doorbell that stops the bell, so the doorbell has to be sent back there to
    // end the ringing.
    on(r, "quobyeatriceplacespoon_484", 18, [](eng::Clip&, Step3& l) {
        frame(l, "doorbell", 2);
        l.playEffects("bell");
    });
    on(r, "quobyeatriceplacespoon_484", 25, [](eng::Clip&, Step3&) { stopSound({S::SOUND_EAT}); });
    on(r, "quobyeatriceplacespoon_484", 34, [](eng::Clip&, Step3& l) { frame(l, "tbspoon2", 1); });
    r.onFrame("quobyeatriceplacespoon_484", 51, [](eng::Clip& c) {
        c.stop();
        holderOn(c);
    });
    on(r, "quobyeat_standonfloor_485", 14, [](eng::Clip&, Step3& l) {
        showAt(l, "plate1", "cutfish");
        send(l, "mom", "sayno");
        l.showMHint("doordiag");
        l.playEffects("tense");
        l.MomSound();
    });
    // Nothing in this clip ends the loop; she stands there from F33 to 55 until her holder is
    // moved.
    r.onFrame("quobyeat_standonfloor_485", 55, [](eng::Clip& c) { c.gotoAndPlay("F33"); });
    // Two bites, sounding from 11 to 27 and from 45 to 61, before the holder steps on at 67.
    onEach(r, "quobyeatrice_messy_486", {11, 45}, [](eng::Clip&, Step3& l) { l.playEffects("eat"); });
    onEach(r, "quobyeatrice_messy_486", {27, 61}, [](eng::Clip&, Step3&) { stopSound({S::SOUND_EAT}); });
    r.onFrame("quobyeatrice_messy_486", 67, [](eng::Clip& c) {
        c.stop();
        holderOn(c);
    });
    on(r, "quobyeatrice_placespoon_488", 14, [](eng::Clip& c, Step3& l) {
        c.stop();
        frame(l, "tbspoon2", 1);
        showAt(l, "plate2", "blank");
        l.askLater("h_water");
        holderTo(c, "ricenormal");
    });
    on(r, "Mc_BabysitnapkincleanmouthRICE_502", 37, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.askLater("h_glass");
        l.responseTime = 0;
        showAt(l, "plate2", "blank");
        holderTo(c, "normal");
    });
    // Water: she drinks, puts the glass back and laughs.
    passes<&Step3::drinkCount>(r, "Mc_Baby01sitjuicedrinkcopy_444", 19, [](eng::Clip& c, Step3&) { holderOn(c); });
    on(r, "Mc_Baby01sitjuiceglassvanishcopy_446", 1, [](eng::Clip&, Step3&) { stopSound({S::SOUND_DRINK}); });
    on(r, "Mc_Baby01sitjuiceglassvanishcopy_446", 11, [](eng::Clip&, Step3& l) { frame(l, "glass2", 1); });
    // The laugh that follows finds out from the hint bubble where the meal is; with h_glass still
    // in it, its ending asks for the cake.
    on(r, "Mc_Baby01sitjuiceglassvanishcopy_446", 15, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.playEffects("laugh");
        holderTo(c, "laugh");
    });
    // Cake: cut, eaten, the dessert things back, her mouth wiped, and a clap.
    on(r, "quobyDOWNELOWcakeonplate_493", 9, [](eng::Clip& c, Step3& l) {
        c.stop();
        show(l, "plate2", false);
        l.playEffects("cut");
        holderTo(c, "cutcake");
    });
    // Frame 5 ends the cut that the previous clip started, and frame 14 ends the one begun here on
    // frame 8. Frame 19 stops the sound once more before the clip ends.
    onEach(r, "quobycutcakeforkcopy_494", {5, 14, 19}, [](eng::Clip&, Step3&) { stopSound({S::SOUND_CUT}); });
    on(r, "quobycutcakeforkcopy_494", 8, [](eng::Clip&, Step3& l) { l.playEffects("cut"); });
    r.onFrame("quobycutcakeforkcopy_494", 22, [](eng::Clip& c) {
        c.stop();
        holderOn(c);
    });
    r.onFrame("quobyforkinrighthandcopy_495", 11, [](eng::Clip& c) {
        c.stop();
        holderTo(c, "eatcake");
    });
    // Only a link in the chain: it sends the holder on as soon as its first frame is played.
    r.onFrame("quobyplaceincakecopy_492", 1, [](eng::Clip& c) {
        c.stop();
        holderTo(c, "putdown");
    });
    // Three bites again, paired with the stops below: 9 to 20, 26 to 44 and 52 to 70.
    onEach(r, "quobycakeeatingcopy_496", {9, 26, 52}, [](eng::Clip&, Step3& l) { l.playEffects("eat"); });
    onEach(r, "quobycakeeatingcopy_496", {20, 44, 70}, [](eng::Clip&, Step3&) { stopSound({S::SOUND_EAT}); });
    on(r, "quobycakeeatingcopy_496", 78, [](eng::Clip&, Step3& l) {
        frame(l, "desknife2", 1);
        frame(l, "desfork2", 1);
    });
    on(r, "quobycakeeatingcopy_496", 84, [](eng::Clip& c, Step3& l) {
        c.stop();
        showAt(l, "plate2", "blank");
        holderTo(c, "cleanface1");
    });
    on(r, "quobycleanmouthaftercake_497", 26, [](eng::Clip&, Step3& l) { frame(l, "napkin2", 1); });
    on(r, "quobycleanmouthaftercake_497", 32, [](eng::Clip& c, Step3& l) {
        c.stop();
        frame(l, "desknife2", 1);
        showAt(l, "plate2", "blank");
        holderTo(c, "clap");
    });
    // The clap closes the table scenes: it asks for h_quoby and puts her back on normal.
    passes<&Step3::clapCount>(r, "Mc_Babysitclapin2copy_440", 9, [](eng::Clip& c, Step3& l) {
        l.askLater("h_quoby");
        l.responseTime = 0;
        holderTo(c, "normal");
    });
}

// Links two poses: pushing the chair ends in saythanks, and the thanks end by asking for the
// horse.
void quobyStanding(eng::ClassRegistry& r) {
    on(r, "Mc_Baby01standpushchair_381", 8, [](eng::Clip&, Step3& l) { frame(l, "chair", 2); });
    on(r, "Mc_Baby01standpushchair_381", 21, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.playEffects("thanks");
        holderTo(c, "saythanks");
    });
    on(r, "Mc_Baby01standsaythanku_382", 20, [](eng::Clip& c, Step3& l) {
        c.stop();
        stopSound({S::SOUND_THANKS});
        l.askLater("h_horse");
        holderTo(c, "normal");
    });
}

// Mom's clips drive Quoby as well as herself: several send the quoby part to a new pose partway
// through, so their frame numbers also set the timing on Quoby's side.
void mom(eng::ClassRegistry& r) {
    // Mom talking: she says her line as she starts, and each pass asks for the dialogue to move on.
    on(r, "momprayertime_399", 1, [](eng::Clip&, Step3& l) {
        // Reads the pose that the soup clip gives Quoby just before it sends mom to sayno. Sent in
        // the other order, this test would still see the old pose and leave the bowl as it was.
        if (shows(l, "quoby", "souptense")) frame(l, "pbowl1", 3);
    });
    on(r, "momprayertime_399", 2, [](eng::Clip&, Step3& l) { l.MomSound(); });
    // The repeat goes to F14, past frames 1 and 2, so her line is started once per showing while
    // the talking movement goes on.
    on(r, "momprayertime_399", 41, [](eng::Clip& c, Step3& l) {
        stopSound({S::SOUND_MOMNO, S::SOUND_TALK, S::SOUND_WAIT, S::SOUND_DONT, S::SOUND_SEE, S::SOUND_LOOK,
                   S::SOUND_PRAYTIME, S::SOUND_TURN, S::SOUND_LETSEAT});
        // While callYeah stays true, further passes leave hintCount alone, so its count is not
        // begun anew by every loop.
        if (!l.callYeah) {
            l.callYeah = true;
            l.hintCount = 0;
        }
        c.gotoAndPlay("F14");
    });
    on(r, "momputnapkin_402", 23, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.askLater("h_napkin2");
        holderTo(c, "normal");
    });
    // Quoby starts to eat while mom is still at her own spoonful. The eating clip has an inbowl of
    // its own, so the table's plate and bowl are hidden for that time.
    on(r, "momtakesoupspoon_403", 39, [](eng::Clip&, Step3& l) {
        send(l, "quoby", "eatsoup");
        show(l, "plate2", false);
        show(l, "pbowl2", false);
    });
    r.onFrame("momtakesoupspoon_403", 120, [](eng::Clip& c) {
        c.stop();
        holderTo(c, "placespoon");
    });
    on(r, "momtakeplacespoon_412", 10, [](eng::Clip& c, Step3& l) {
        c.stop();
        show(l, "pbowl1");
        frame(l, "pbowl1", 5);
        show(l, "plate1");
        holderTo(c, "normal");
    });
    // Quoby turns tense on frame 7, but the level moves on only when mom's gesture is over.
    on(r, "momhandplaceontableangry_422", 7, [](eng::Clip&, Step3& l) { send(l, "quoby", "tensedinknife"); });
    on(r, "momhandplaceontableangry_422", 24, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.NextAction();
    });
    on(r, "momhowtoeatfish_423", 7, [](eng::Clip&, Step3& l) { l.playEffects("cut"); });
    on(r, "momhowtoeatfish_423", 40, [](eng::Clip& c, Step3&) {
        c.stop();
        stopSound({S::SOUND_CUT});
        holderTo(c, "eatfish");
    });
    // The jump keeps her from frame 20, where she would stop and bring up h_momsay5 again.
    on(r, "momeatfish_426", 1, [](eng::Clip& c, Step3& l) {
        // Once Quoby is asked to wipe her mouth, mom just eats on.
        if (quobyAsks(l) == "h_quoby1") c.gotoAndPlay("continueeat");
    });
    on(r, "momeatfish_426", 20, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.showMHint("h_momsay5");
        l.MomSound();
        holderTo(c, "askquoby");
    });
    // Played from the start, the clip halts at frame 20; this loop is entered by a jump to
    // continueeat, from frame 1 or through momEatsOn.
    r.onFrame("momeatfish_426", 95, [](eng::Clip& c) { c.gotoAndPlay("continueeat"); });
    // The same guard as in her talk: only a callYeah that is still false starts hintCount anew.
    on(r, "momhowtoeatfishwatchquoby_424", 18, [](eng::Clip&, Step3& l) {
        if (l.callYeah) return;
        l.callYeah = true;
        l.hintCount = 0;
    });
    r.onFrame("momhowtoeatfishwatchquoby_424", 30, [](eng::Clip& c) { c.stop(); });
    // The plate is out of sight just for the lesson; frame 55 shows it again.
    on(r, "momteachQuobyhowtodrinksoup_429", 1, [](eng::Clip&, Step3& l) { show(l, "plate1", false); });
    on(r, "momteachQuobyhowtodrinksoup_429", 55, [](eng::Clip& c, Step3& l) {
        c.stop();
        stopSound({S::SOUND_MOMNO, S::SOUND_TALK, S::SOUND_WAIT, S::SOUND_LOOK, S::SOUND_TURN, S::SOUND_LETSEAT});
        l.momHintCalled = true;
        l.showMHint("h_soupspoon1");
        show(l, "plate1");
        holderTo(c, "normal");
    });
    on(r, "momputnapkincleanmouth_430", 36, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.askLater("h_quoby1");
        send(l, "quoby", "cleanface");
        show(l, "plate1", false);
        holderTo(c, "eatfish");
    });
}

void others(eng::ClassRegistry& r) {
    // The water poured into Quoby's glass; then her face is messy, and mom says so.
    on(r, "glassanim_516", 15, [](eng::Clip&, Step3& l) { l.playEffects("waterdrop"); });
    on(r, "glassanim_516", 32, [](eng::Clip&, Step3&) { stopSound({S::SOUND_WATERDROP}); });
    // Sets the whole scene for the messy face in one step, both plates, mom, her bubble and Quoby,
    // before the glass itself moves one frame on.
    on(r, "glassanim_516", 45, [](eng::Clip& c, Step3& l) {
        c.stop();
        show(l, "plate2", false);
        showAt(l, "plate1", "cutfish");
        send(l, "mom", "sayno");
        l.showMHint("h_momsay6");
        send(l, "quoby", "cleanface");
        l.MomSound();
        frame(l, "water", 3);
        holderOn(c);
    });
    r.onFrame("hintstep3_524", 1, [](eng::Clip& c) { c.stop(); });
    // Frame 5 is where the bubble comes to rest, so actHint runs once it is fully open.
    on(r, "hintstep3_524", 5, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.actHint();
    });
    stills(r, "L3_momBubble", 1);
    // Frames 2 to 4 are not bound here, so the bubble can play through them from 1 to 5.
    r.onFrame("L3_momBubble", 5, [](eng::Clip& c) { c.stop(); });
    // The doorbell: quiet (and silent) or ringing.
    r.onFrame("doorbell_377", 1, [](eng::Clip& c) {
        c.stop();
        stopSound({S::SOUND_BELL});
    });
    r.onFrame("doorbell_377", 2, [](eng::Clip& c) { c.stop(); });

    // The pointing hand shows the way and never takes a tap: a press on it reaches what lies below.
    for (int f = 1; f <= 23; ++f)
        r.onFrame("L3_pointer", f, [](eng::Clip& c) {
            c.stop();
            c.mouseEnabled = false;
            c.mouseChildren = false;
            c.hitThrough = true;
        });
    stills(r, "L3_demands", 33);   // one frame a content
    // The name over a thing never takes a tap: a press on it reaches what lies below.
    for (int f = 1; f <= 16; ++f)
        r.onFrame("L3_tool", f, [](eng::Clip& c) {
            c.stop();
            c.mouseEnabled = false;
            c.mouseChildren = false;
            c.hitThrough = true;
        });
    stills(r, "L3_mom", 16);
    stills(r, "L3_plate1", 3);
    stills(r, "L3_plate2", 4);
    stills(r, "L3_horse", 2);
    stills(r, "L3_chair", 2);
    // The soup clip picks frames as high as 9, so the count here has to reach that far.
    stills(r, "L3_inbowl", 9);
    stills(r, "L3_Dglass", 2);
    stills(r, "L3_Dbowl", 2);

    // The table things: which take a press on which frame.
    for (const char* cls : {"L3_soupspoon", "L3_tbspoon", "L3_dinfork", "L3_desfork", "L3_desknife", "butternifecopy4_128"})
        props(r, cls, {{1, kRest}, {2, kStopSelfOff}});
    props(r, "NAPKINquobystep3_299", {{1, kRest}, {2, kSelfOff}});
    props(r, "NAPKIN_133", {{1, kPick}, {2, kSelfOff}});
    props(r, "Mc_Boilingwaterjug_521", {{1, kPick}, {2, kStopSelfOff}});
    // Frames 2, 3 and 5 turn the glass off without stopping it; it can be taken on frames 1 and 4.
    props(r, "waterglass01_514", {{1, kPick}, {2, kSelfOff}, {3, kSelfOff}, {4, kPick}, {5, kSelfOff}});
    props(r, "L3_bowl", {{1, kRest}, {2, kStopSelfOff}, {5, kRest}});
    props(r, "L3_pbowl", {{1, kRest}, {2, kRest}, {3, kRest}, {4, kStopSelfOff}, {5, kRest}, {6, kRest}});
    // The pot, like the fish below, can be taken from two frames, 1 and 3, and not from the ones
    // between and after.
    props(r, "L3_pot", {{1, kPick}, {2, kStopSelfOff}, {3, kPick}, {4, kStopSelfOff}, {5, kStopSelfOff}});
    props(r, "L3_fish", {{1, kPick}, {2, kStopSelfOff}, {3, kPick}, {4, kStopSelfOff}, {5, kStopSelfOff}});
    for (const char* cls : {"L3_chicken", "L3_cake"}) props(r, cls, {{1, kPick}, {2, kStopSelfOff}, {3, kStopSelfOff}});
    for (const char* cls : {"L3_rice", "L3_jug"}) props(r, cls, {{1, kRest}, {2, kStopSelfOff}, {3, kStopSelfOff}});
    (void)kTaken;
    (void)kStill;
}

}  // namespace

// No class is bound by more than one of the four groups, so the order of these calls does not
// matter.
void registerLevel3Clips(eng::ClassRegistry& r) {
    quobySeated(r);
    quobyStanding(r);
    mom(r);
    others(r);
}

}  // namespace game
