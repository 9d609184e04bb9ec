// Level 3's animations: at their key frames they stop sounds, set other things of the scene, ask
// for the next bubble and move their holder on, so that the meal goes from grace to the horse.
#include "game/levels/level3/Step3Clips.h"

#include "game/levels/FrameActions.h"
#include "game/levels/Hints.h"
#include "game/levels/level3/Step3.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

using S = SoundController;

// Reads the content of Quoby's bubble from the label inside the placed "hint" clip. The laugh's
// ending and mom's eating branch on it, so it serves as the record of how far the meal has come.
std::string quobyAsks(Step3& l) { return innerLabel(l.placedClip("hint")); }

using Frames = LevelFrames<Step3>;
// An action bound with on or onEach gets the clip and the level. Clips whose action needs nothing
// from the level use r.onFrame, which passes the clip alone.
constexpr auto on = Frames::on;
constexpr auto onEach = Frames::onEach;

// A clip that plays one pass and then its ending.
void onePass(eng::ClassRegistry& r, const char* cls, int last, int Step3::*count, Frames::Action ending) {
    // The 1 is the number of passes before the ending. The counter comes as a pointer to member,
    // so one helper can serve four clips, each with its own field: moveCount, laughCount,
    // drinkCount and clapCount.
    Frames::passes(r, cls, last, count, 1, ending);
}

// Grace: she takes her spoon before mom, and is told to wait.
void seatedGrace(eng::ClassRegistry& r) {
    // Mom reacts at frame 12 while the reaching clip still runs. Quoby's own holder changes only
    // at frame 32, so the two animations overlap.
    on(r, "Mc_Babytakesoup_452", 12, [](eng::Clip&, Step3& l) {
        l.sendTo("mom", "sayno");
        l.showMHint("h_momsay");
    });
    on(r, "Mc_Babytakesoup_452", 32, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.show("plate2");
        holderTo(c, "tensespoon");
    });
    // The end of Quoby's prayer also steers mom: the prayer sound stops, mom's bubble asks for the
    // napkin, and both holders go to normal. responseTime goes back to 0 together with the new
    // demand.
    on(r, "Mc_Babysitprayertime_454", 90, [](eng::Clip& c, Step3& l) {
        c.stop();
        stopSounds({S::SOUND_PRAYER});
        l.momAsksFor("h_napkin1");
        l.sendTo("mom", "normal");
        l.responseTime = 0;
        holderTo(c, "normal");
    });
    on(r, "Mc_Babysitnapkinonlaps_456", 23, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.responseTime = 0;
        l.momAsksFor("h_bowl1");
        holderTo(c, "normal");
    });
}

// Soup: she bangs the table spoon, throws it, and mom shows how soup is eaten; then her laugh,
// and her no to the fish.
void seatedSoup(eng::ClassRegistry& r) {
    // One pass of banging, counted in moveCount. The spoon sound has to be stopped here because
    // the holder leaves this clip for throwspoon.
    onePass(r, "quobyeatsoupmovespoon_457", 11, &Step3::moveCount, [](eng::Clip& c, Step3&) {
        stopSounds({S::SOUND_SPOON});
        holderTo(c, "throwspoon");
    });
    // The bubble is filled before MomSound is called, since MomSound picks the spoken line from
    // the bubble's content. The same order is kept wherever the two calls appear together.
    on(r, "Mc_Babytakespoomnmovbowl_459", 10, [](eng::Clip&, Step3& l) {
        l.showMHint("soupdiag");
        l.sendTo("mom", "sayno1");
        l.MomSound();
    });
    // A waiting loop: while mom's holder shows sayno1, frame 28 jumps back to F26. Only when mom
    // has left that label does the clip run on to frame 38, which resets the spoon, and to frame
    // 41, which brings back the bowl and plate.
    on(r, "Mc_Babytakespoomnmovbowl_459", 28, [](eng::Clip& c, Step3& l) {
        // She waits while mom teaches.
        if (l.shows("mom", "sayno1")) c.gotoAndPlay("F26");
    });
    on(r, "Mc_Babytakespoomnmovbowl_459", 38, [](eng::Clip&, Step3& l) { l.sendTo("tbspoon2", 1); });
    on(r, "Mc_Babytakespoomnmovbowl_459", 41, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.show("pbowl2");
        l.sendTo("pbowl2", 2);
        l.show("plate2");
        holderTo(c, "normal");
    });
    // Her spoonfuls: the soup in her bowl goes down; the 2nd and 3rd slurp.
    on(r, "quobyeatsoup_460", 1, [](eng::Clip& c, Step3& l) {
        // Sets the bowl on entry only, because the loop at frame 39 returns to frame 2. When she
        // comes back after mom's talk, eatCount is 3 and the bowl takes frame 4, just where the
        // third spoonful left it.
        if (auto b = c.getChildByName("inbowl"); b && b->isClip())
            static_cast<eng::Clip&>(*b).gotoAndStop(l.eatCount == 3 ? 4 : 2);
    });
    // Counts at frame 2, the loop's target, so each pass adds exactly one and frames 8, 21 and 39
    // see the new value. Moving the count to frame 1 would miss the looped spoonfuls.
    on(r, "quobyeatsoup_460", 2, [](eng::Clip&, Step3& l) { ++l.eatCount; });
    on(r, "quobyeatsoup_460", 8, [](eng::Clip& c, Step3& l) {
        // Indexed by eatCount, with slot 0 unused: spoonfuls 1 to 4 give bowl frames 8, 3, 4 and
        // 9. The range test below keeps the lookup inside the table.
        static const int left[] = {0, 8, 3, 4, 9};
        auto b = c.getChildByName("inbowl");
        if (b && b->isClip() && l.eatCount >= 1 && l.eatCount <= 4)
            static_cast<eng::Clip&>(*b).gotoAndStop(left[l.eatCount]);
    });
    on(r, "quobyeatsoup_460", 21, [](eng::Clip&, Step3& l) {
        if (l.eatCount == 2 || l.eatCount == 3) l.playEffects("mouth");
    });
    // Decides after each spoonful. Counts 1 and 2 loop to frame 2; count 3 breaks off for mom's
    // remark about the noise; count 4, reached when she eats again, empties into placespoon. Both
    // sounds are stopped first, whichever way it goes.
    on(r, "quobyeatsoup_460", 39, [](eng::Clip& c, Step3& l) {
        c.stop();
        stopSounds({S::SOUND_MOUTH, S::SOUND_EAT});
        if (l.eatCount == 3) {
            // She is tense before mom starts to talk, so mom's talk finds her so and shows her
            // own bowl half eaten.
            holderTo(c, "souptense");
            l.show("plate1");
            l.sendTo("mom", "sayno");
            l.showMHint("noisediag");
        } else if (l.eatCount == 4) {
            if (auto b = c.getChildByName("inbowl"); b && b->isClip()) static_cast<eng::Clip&>(*b).gotoAndStop(5);
            holderTo(c, "placespoon");
        } else {
            c.gotoAndPlay(2);
        }
    });
    // The bowl and plate that mom's soup clip hid are shown again. No demand is asked here: the
    // pointing hand is set instead, so the meal goes on by a tap.
    on(r, "quobyplacespooninbowl_465", 12, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.show("pbowl2");
        l.show("plate2");
        l.sendTo("pbowl2", 5);
        l.momHintCalled = true;
        l.setHand(5);
        holderTo(c, "normal");
    });
    onePass(r, "Mc_Babysitlaughin2copy_435", 20, &Step3::laughCount, [](eng::Clip& c, Step3& l) {
        // One laugh serves several moments, so the last content of Quoby's bubble tells which
        // comes next: h_fish leads to h_chicken, h_glass to h_cake, and anything else to mom's
        // request for the fish. It must be read before askLater, which replaces the content at
        // once.
        const std::string asked = quobyAsks(l);
        if (asked == "h_fish") {
            l.askLater("h_chicken");
        } else if (asked == "h_glass") {
            l.askLater("h_cake");
        } else {
            l.momAsksFor("h_fish");
        }
        holderTo(c, "normal");
    });
    on(r, "quobysaynono_466", 22, [](eng::Clip& c, Step3& l) {
        c.stop();
        stopSounds({S::SOUND_NO});
        l.show("plate2");
        l.playEffects("laugh");
        holderTo(c, "laugh");
    });
}

// Fork and knife: first held the wrong way, then as mom shows.
void seatedForkAndKnife(eng::ClassRegistry& r) {
    on(r, "quobydinnerforkinhand_467", 6, [](eng::Clip&, Step3& l) {
        // If mom's bubble is already up, she is not sent to sayno again and her line is not
        // restarted. Quoby's clip still goes on to frame 15 either way.
        if (l.shown("mhint")) return;
        l.sendTo("mom", "sayno");
        l.showMHint("h_momsay2");
        l.MomSound();
    });
    on(r, "quobydinnerforkinhand_467", 15, [](eng::Clip& c, Step3&) {
        c.stop();
        holderTo(c, "forkmomlook");
    });
    r.onFrame("quobysaysyeah_470", 14, [](eng::Clip& c) {
        c.stop();
        stopSounds({S::SOUND_YES});
        holderTo(c, "dinforknormal");
    });
    // Holds her on the first frame. The clip has no ending of its own, so her holder must be moved
    // by something else.
    r.onFrame("quobyDOWNELOWtense_475", 1, [](eng::Clip& c) { c.stop(); });
    on(r, "quobyDOWNELOW_474", 15, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.hide("plate1");
        l.showMHint("h_momsay4");
        l.MomSound();
        // These two fields ask for mom's dialogue to move on, as at the end of her talking pass.
        // The clip has already stopped, so this runs once and needs no test of callYeah.
        l.callYeah = true;
        l.hintCount = 0;
    });
    on(r, "quobyholdchichenfork_479", 20, [](eng::Clip&, Step3&) { stopSounds({S::SOUND_CUT}); });
    r.onFrame("quobyholdchichenfork_479", 23, [](eng::Clip& c) {
        c.stop();
        holderOn(c);
    });
    r.onFrame("quobyforkinrighthand_480", 10, [](eng::Clip& c) {
        c.stop();
        holderTo(c, "eatchicken");
    });
    // Three bites, each with a start here and a stop in the next call: 12 to 24, 36 to 47 and 59
    // to 65. Every stop comes before the next start, so the pairs should be moved together.
    onEach(r, "quobyholdchicheneating_481", {12, 36, 59}, [](eng::Clip&, Step3& l) { l.playEffects("eat"); });
    onEach(r, "quobyholdchicheneating_481", {24, 47, 65}, [](eng::Clip&, Step3&) { stopSounds({S::SOUND_EAT}); });
    // Mom takes up her eating again during Quoby's first bite, not at the end of the clip.
    on(r, "quobyholdchicheneating_481", 16, [](eng::Clip&, Step3& l) { l.momEatsOn(); });
    on(r, "quobyholdchicheneating_481", 85, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.responseTime = 0;
        l.showAt("plate2", "blank");
        l.sendTo("dinknife2", 1);
        l.sendTo("dinfork2", 1);
        // The content changes now but the bubble comes later, so her holder is already at normal
        // when the bubble appears.
        l.askLater("h_rice");
        holderTo(c, "normal");
    });
}

// Rice: the doorbell rings at her first bite.
void seatedRice(eng::ClassRegistry& r) {
    on(r, "quobyeatriceplacespoon_484", 11, [](eng::Clip&, Step3& l) { l.playEffects("eat"); });
    // Frame 2 of the doorbell only shows it ringing; the sound is started separately here. It is
    // stopped by the doorbell's own frame 1.
    on(r, "quobyeatriceplacespoon_484", 18, [](eng::Clip&, Step3& l) {
        l.sendTo("doorbell", 2);
        l.playEffects("bell");
    });
    on(r, "quobyeatriceplacespoon_484", 25, [](eng::Clip&, Step3&) { stopSounds({S::SOUND_EAT}); });
    on(r, "quobyeatriceplacespoon_484", 34, [](eng::Clip&, Step3& l) { l.sendTo("tbspoon2", 1); });
    r.onFrame("quobyeatriceplacespoon_484", 51, [](eng::Clip& c) {
        c.stop();
        holderOn(c);
    });
    on(r, "quobyeat_standonfloor_485", 14, [](eng::Clip&, Step3& l) {
        l.showAt("plate1", "cutfish");
        l.sendTo("mom", "sayno");
        l.showMHint("doordiag");
        l.playEffects("tense");
        l.MomSound();
    });
    // Loops with no count and no exit, so she stays standing until her holder is moved from
    // elsewhere.
    r.onFrame("quobyeat_standonfloor_485", 55, [](eng::Clip& c) { c.gotoAndPlay("F33"); });
    onEach(r, "quobyeatrice_messy_486", {11, 45}, [](eng::Clip&, Step3& l) { l.playEffects("eat"); });
    onEach(r, "quobyeatrice_messy_486", {27, 61}, [](eng::Clip&, Step3&) { stopSounds({S::SOUND_EAT}); });
    r.onFrame("quobyeatrice_messy_486", 67, [](eng::Clip& c) {
        c.stop();
        holderOn(c);
    });
    // Unlike most endings that ask for something, this one leaves her at ricenormal and not at
    // normal while she asks for water.
    on(r, "quobyeatrice_placespoon_488", 14, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.sendTo("tbspoon2", 1);
        l.showAt("plate2", "blank");
        l.askLater("h_water");
        holderTo(c, "ricenormal");
    });
    on(r, "Mc_BabysitnapkincleanmouthRICE_502", 37, [](eng::Clip& c, Step3& l) {
        c.stop();
        // This content is what later makes the shared laugh ask for the cake, so changing it means
        // changing the test there too.
        l.askLater("h_glass");
        l.responseTime = 0;
        l.showAt("plate2", "blank");
        holderTo(c, "normal");
    });
}

// Water: she drinks, puts the glass back and laughs.
void seatedWater(eng::ClassRegistry& r) {
    onePass(r, "Mc_Baby01sitjuicedrinkcopy_444", 19, &Step3::drinkCount, [](eng::Clip& c, Step3&) { holderOn(c); });
    // The drinking sound is stopped on this clip's first frame, not in the ending of the drinking
    // clip.
    on(r, "Mc_Baby01sitjuiceglassvanishcopy_446", 1, [](eng::Clip&, Step3&) { stopSounds({S::SOUND_DRINK}); });
    on(r, "Mc_Baby01sitjuiceglassvanishcopy_446", 11, [](eng::Clip&, Step3& l) { l.sendTo("glass2", 1); });
    on(r, "Mc_Baby01sitjuiceglassvanishcopy_446", 15, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.playEffects("laugh");
        holderTo(c, "laugh");
    });
}

// Cake: cut, eaten, the dessert things back, her mouth wiped, and a clap.
void seatedCake(eng::ClassRegistry& r) {
    on(r, "quobyDOWNELOWcakeonplate_493", 9, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.hide("plate2");
        l.playEffects("cut");
        holderTo(c, "cutcake");
    });
    // The stop at frame 5 ends the cut sound begun by the previous clip just before cutcake. Frame
    // 8 starts a second cut, and frame 14 ends that one.
    onEach(r, "quobycutcakeforkcopy_494", {5, 14, 19}, [](eng::Clip&, Step3&) { stopSounds({S::SOUND_CUT}); });
    on(r, "quobycutcakeforkcopy_494", 8, [](eng::Clip&, Step3& l) { l.playEffects("cut"); });
    r.onFrame("quobycutcakeforkcopy_494", 22, [](eng::Clip& c) {
        c.stop();
        holderOn(c);
    });
    r.onFrame("quobyforkinrighthandcopy_495", 11, [](eng::Clip& c) {
        c.stop();
        holderTo(c, "eatcake");
    });
    // A label she only passes through: its first frame sends the holder straight to putdown.
    r.onFrame("quobyplaceincakecopy_492", 1, [](eng::Clip& c) {
        c.stop();
        holderTo(c, "putdown");
    });
    onEach(r, "quobycakeeatingcopy_496", {9, 26, 52}, [](eng::Clip&, Step3& l) { l.playEffects("eat"); });
    onEach(r, "quobycakeeatingcopy_496", {20, 44, 70}, [](eng::Clip&, Step3&) { stopSounds({S::SOUND_EAT}); });
    // The knife and fork go back six frames before the clip ends; the plate is blanked only at the
    // end.
    on(r, "quobycakeeatingcopy_496", 78, [](eng::Clip&, Step3& l) {
        l.sendTo("desknife2", 1);
        l.sendTo("desfork2", 1);
    });
    on(r, "quobycakeeatingcopy_496", 84, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.showAt("plate2", "blank");
        holderTo(c, "cleanface1");
    });
    on(r, "quobycleanmouthaftercake_497", 26, [](eng::Clip&, Step3& l) { l.sendTo("napkin2", 1); });
    on(r, "quobycleanmouthaftercake_497", 32, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.sendTo("desknife2", 1);
        l.showAt("plate2", "blank");
        holderTo(c, "clap");
    });
    // The clap closes the seated part, and its ending asks for h_quoby.
    onePass(r, "Mc_Babysitclapin2copy_440", 9, &Step3::clapCount, [](eng::Clip& c, Step3& l) {
        l.askLater("h_quoby");
        l.responseTime = 0;
        holderTo(c, "normal");
    });
}

// Grouped by stage of the meal, with no clip class in two groups. The laugh is registered with the
// soup although the water's ending and others use it too.
void quobySeated(eng::ClassRegistry& r) {
    seatedGrace(r);
    seatedSoup(r);
    seatedForkAndKnife(r);
    seatedRice(r);
    seatedWater(r);
    seatedCake(r);
}

// The chair moves at frame 8, during the push. The thanks sound starts before the holder changes
// and is stopped by the thanking clip, which then asks for the horse, the last demand set in these
// animations.
void quobyStanding(eng::ClassRegistry& r) {
    on(r, "Mc_Baby01standpushchair_381", 8, [](eng::Clip&, Step3& l) { l.sendTo("chair", 2); });
    on(r, "Mc_Baby01standpushchair_381", 21, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.playEffects("thanks");
        holderTo(c, "saythanks");
    });
    on(r, "Mc_Baby01standsaythanku_382", 20, [](eng::Clip& c, Step3& l) {
        c.stop();
        stopSounds({S::SOUND_THANKS});
        l.askLater("h_horse");
        holderTo(c, "normal");
    });
}

void mom(eng::ClassRegistry& r) {
    // Mom talking: she says her line as she starts, and each pass asks for the dialogue to move on.
    on(r, "momprayertime_399", 1, [](eng::Clip&, Step3& l) {
        // Depends on Quoby's holder having been put at souptense before mom was sent to sayno. In
        // the other order this test would fail and pbowl1 would not go to frame 3.
        if (l.shows("quoby", "souptense")) l.sendTo("pbowl1", 3);
    });
    on(r, "momprayertime_399", 2, [](eng::Clip&, Step3& l) { l.MomSound(); });
    on(r, "momprayertime_399", 41, [](eng::Clip& c, Step3& l) {
        // The same talking clip serves many lines, so it stops every sound that may be running. A
        // new line for mom in this clip needs its sound in this list.
        stopSounds({S::SOUND_MOMNO, S::SOUND_TALK, S::SOUND_WAIT, S::SOUND_DONT, S::SOUND_SEE, S::SOUND_LOOK,
                   S::SOUND_PRAYTIME, S::SOUND_TURN, S::SOUND_LETSEAT});
        // The request is made only if none is pending. Clearing hintCount on every pass would
        // restart a count already under way.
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
    // Quoby starts eating while mom is still at it. Mom has 81 frames left, and three spoonfuls
    // take over 110, so at one frame a tick mom's clip ends before the third spoonful sends her to
    // sayno.
    on(r, "momtakesoupspoon_403", 39, [](eng::Clip&, Step3& l) {
        l.sendTo("quoby", "eatsoup");
        l.hide("plate2");
        l.hide("pbowl2");
    });
    r.onFrame("momtakesoupspoon_403", 120, [](eng::Clip& c) {
        c.stop();
        holderTo(c, "placespoon");
    });
    on(r, "momtakeplacespoon_412", 10, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.show("pbowl1");
        l.sendTo("pbowl1", 5);
        l.show("plate1");
        holderTo(c, "normal");
    });
    // Quoby tenses at frame 7, well before mom's clip ends. At frame 24 mom calls NextAction
    // directly instead of raising callYeah, so the dialogue moves on at once.
    on(r, "momhandplaceontableangry_422", 7, [](eng::Clip&, Step3& l) { l.sendTo("quoby", "tensedinknife"); });
    on(r, "momhandplaceontableangry_422", 24, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.NextAction();
    });
    on(r, "momhowtoeatfish_423", 7, [](eng::Clip&, Step3& l) { l.playEffects("cut"); });
    on(r, "momhowtoeatfish_423", 40, [](eng::Clip& c, Step3&) {
        c.stop();
        stopSounds({S::SOUND_CUT});
        holderTo(c, "eatfish");
    });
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
    r.onFrame("momeatfish_426", 95, [](eng::Clip& c) { c.gotoAndPlay("continueeat"); });
    on(r, "momhowtoeatfishwatchquoby_424", 18, [](eng::Clip&, Step3& l) {
        // Same guard as in the talking clip: a pending request keeps its count. The clip then
        // holds at frame 30 until mom's holder is moved.
        if (l.callYeah) return;
        l.callYeah = true;
        l.hintCount = 0;
    });
    r.onFrame("momhowtoeatfishwatchquoby_424", 30, [](eng::Clip& c) { c.stop(); });
    // Hidden here and shown again at frame 55, so anything that takes mom off this clip earlier
    // must see to plate1 itself.
    on(r, "momteachQuobyhowtodrinksoup_429", 1, [](eng::Clip&, Step3& l) { l.hide("plate1"); });
    on(r, "momteachQuobyhowtodrinksoup_429", 55, [](eng::Clip& c, Step3& l) {
        c.stop();
        stopSounds({S::SOUND_MOMNO, S::SOUND_TALK, S::SOUND_WAIT, S::SOUND_LOOK, S::SOUND_TURN, S::SOUND_LETSEAT});
        l.momAsksFor("h_soupspoon1");
        l.show("plate1");
        holderTo(c, "normal");
    });
    on(r, "momputnapkincleanmouth_430", 36, [](eng::Clip& c, Step3& l) {
        c.stop();
        // Must come before the holder goes to eatfish: the content is set at once, so the test on
        // the first frame of momeatfish_426 already finds h_quoby1.
        l.askLater("h_quoby1");
        l.sendTo("quoby", "cleanface");
        l.hide("plate1");
        holderTo(c, "eatfish");
    });
}

void others(eng::ClassRegistry& r) {
    // The water poured into Quoby's glass; then her face is messy, and mom says so.
    on(r, "glassanim_516", 15, [](eng::Clip&, Step3& l) { l.playEffects("waterdrop"); });
    on(r, "glassanim_516", 32, [](eng::Clip&, Step3&) { stopSounds({S::SOUND_WATERDROP}); });
    // The end of the pouring sets up both sides of the table: plates, mom's remark and Quoby's
    // cleanface. The water's own frame and the glass's holder change last.
    on(r, "glassanim_516", 45, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.hide("plate2");
        l.showAt("plate1", "cutfish");
        l.sendTo("mom", "sayno");
        l.showMHint("h_momsay6");
        l.sendTo("quoby", "cleanface");
        l.MomSound();
        l.sendTo("water", 3);
        holderOn(c);
    });
    r.onFrame("hintstep3_524", 1, [](eng::Clip& c) { c.stop(); });
    // actHint waits for frame 5, where the bubble stops fully open, so the item is not unlocked
    // while it is still opening. Mom's bubble below stops at its frame 5 without such a call.
    on(r, "hintstep3_524", 5, [](eng::Clip& c, Step3& l) {
        c.stop();
        l.actHint();
    });
    stills(r, "L3_momBubble", 1);
    r.onFrame("L3_momBubble", 5, [](eng::Clip& c) { c.stop(); });
    // The doorbell: quiet (and silent) or ringing.
    r.onFrame("doorbell_377", 1, [](eng::Clip& c) {
        // Sending the doorbell to frame 1 both stills the picture and cuts the sound, so whoever
        // ends the ringing needs no separate stop.
        c.stop();
        stopSounds({S::SOUND_BELL});
    });
    r.onFrame("doorbell_377", 2, [](eng::Clip& c) { c.stop(); });

    seeThrough(r, "L3_pointer", 23);
    // The count has to grow with the art: a new demand means a new frame here.
    stills(r, "L3_demands", 33);   // one frame a content
    seeThrough(r, "L3_tool", 16);   // the name over a thing
    stills(r, "L3_mom", 16);
    stills(r, "L3_plate1", 3);
    stills(r, "L3_plate2", 4);
    stills(r, "L3_horse", 2);
    stills(r, "L3_chair", 2);
    stills(r, "L3_inbowl", 9);
    stills(r, "L3_Dglass", 2);
    stills(r, "L3_Dbowl", 2);

    // The table things: which take a press on which frame.
    for (const char* cls : {"L3_soupspoon", "L3_tbspoon", "L3_dinfork", "L3_desfork", "L3_desknife", "butternifecopy4_128"})
        props(r, cls, {{1, kRest}, {2, kStopSelfOff}});
    props(r, "NAPKINquobystep3_299", {{1, kRest}, {2, kSelfOff}});
    props(r, "NAPKIN_133", {{1, kPick}, {2, kSelfOff}});
    props(r, "Mc_Boilingwaterjug_521", {{1, kPick}, {2, kStopSelfOff}});
    props(r, "waterglass01_514", {{1, kPick}, {2, kSelfOff}, {3, kSelfOff}, {4, kPick}, {5, kSelfOff}});
    props(r, "L3_bowl", {{1, kRest}, {2, kStopSelfOff}, {5, kRest}});
    // The frames that the animations above set on the bowls, 2, 3 and 5, are all kRest; only frame
    // 4 differs.
    props(r, "L3_pbowl", {{1, kRest}, {2, kRest}, {3, kRest}, {4, kStopSelfOff}, {5, kRest}, {6, kRest}});
    props(r, "L3_pot", {{1, kPick}, {2, kStopSelfOff}, {3, kPick}, {4, kStopSelfOff}, {5, kStopSelfOff}});
    props(r, "L3_fish", {{1, kPick}, {2, kStopSelfOff}, {3, kPick}, {4, kStopSelfOff}, {5, kStopSelfOff}});
    for (const char* cls : {"L3_chicken", "L3_cake"}) props(r, cls, {{1, kPick}, {2, kStopSelfOff}, {3, kStopSelfOff}});
    for (const char* cls : {"L3_rice", "L3_jug"}) props(r, cls, {{1, kRest}, {2, kStopSelfOff}, {3, kStopSelfOff}});
}

}  // namespace

// Only fills the registry. The actions capture nothing and keep their counts and flags in the
// Step3 they are handed, so no progress of the meal is stored here. Clips are matched by class
// name and frame number, so renaming or retiming one means changing its entry.
void registerLevel3Clips(eng::ClassRegistry& r) {
    quobySeated(r);
    quobyStanding(r);
    mom(r);
    others(r);
}

}  // namespace game
