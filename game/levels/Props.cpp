/*
 * Registers, class by class, what the levels' prop clips do on reaching certain frames: some
 * change how the prop answers a press, others stop the clip and act on the one holding it. Each
 * pair in a table gives a frame number and the state to set there, so a frame without a pair gets
 * no action from here.
 */
#include "game/levels/Props.h"

#include <string>

#include "game/levels/FrameActions.h"

namespace game {
namespace {

// The last frame of an animation stops it and moves its holder on.
void bindMoveParentOn(eng::ClassRegistry& r, const char* cls, int frame) {
    r.onFrame(cls, frame, [](eng::Clip& c) {
        c.stop();
        holderOn(c);
    });
}

}  // namespace

void registerProps(eng::ClassRegistry& r) {
    props(r, "door1_629", {{1, kRest}, {2, kPick}});
    // Frame 3 has no pair, so this table changes nothing there and next acts on frame 4.
    props(r, "platewithbiscuit_800", {{1, kPick}, {2, kPick}, {4, kTaken}});
    props(r, "Poohbear_99", {{1, kPick}, {2, kTaken}});
    // The trolley's items stand shown or taken as the level says.
    for (const char* item : {"bowl", "bunch", "cake", "chicken", "cleancloth", "desfork", "desknife", "dinfork", "dinknife",
                             "dirtycloth1", "fish", "glass", "napkin1", "napkin2", "pasta", "plate", "puree", "rice",
                             "salt", "soupspoon", "tbspoon", "vegsoup", "water"})
        stills(r, std::string("Prop_trolley_") + item, 2);
    props(r, "souppotstep2_590", {{1, kPick}, {2, kRest}});
    props(r, "bumch1step4copy2_247", {{1, kPick}, {2, kTaken}});
    r.onFrame("momcome1_250", 6, [](eng::Clip& c) {
        // Stops itself on frame 6 and sends its holder to the fixed frame 5; without a holder it
        // just stops.
        c.stop();
        if (auto* p = holderOf(c)) p->gotoAndStop(5);
    });
    bindMoveParentOn(r, "trolly1_569", 10);
    props(r, "jugmain_520", {{1, kRest}, {3, kTaken}, {4, kTaken}});
    props(r, "Mc_chickencubedbowlc_513", {{1, kPick}, {2, kPick}, {3, kTaken}, {4, kTaken}});
    props(r, "Mc_chickencubedbowlccopy2_589", {{1, kRest}});
    props(r, "Mc_chickencubedbowlccopy3_330", {{1, kPick}, {2, kPick}, {3, kPick}, {4, kTaken}});
    props(r, "mbowl_507", {{1, kPick}, {5, kPick}, {6, kRest}});
    props(r, "bowls_519", {{1, kRest}, {5, kRest}});
    props(r, "cakeplate_326", {{1, kRest}, {2, kPick}, {4, kTaken}});
    props(r, "fishtray_238", {{1, kPick}, {3, kPick}, {5, kTaken}});
    props(r, "ricetry_216", {{1, kRest}, {3, kPick}, {4, kTaken}});
    props(r, "bumch1copy2_584", {{1, kRest}, {2, kTaken}});
    props(r, "Mc_woodenspoon_149", {{1, kChildrenOff}});
}

}  // namespace game
