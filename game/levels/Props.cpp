#include "game/levels/Props.h"

#include <initializer_list>
#include <string>

namespace game {
namespace {

// What a frame does: stop, and the two input switches (a switch left unset keeps its setting).
struct Act {
    bool stop = false;
    int self = -1;       // 1 on, 0 off
    int children = -1;
};

constexpr Act kRest{true, -1, 0};            // stop; children off
constexpr Act kPick{true, 1, 0};             // stop; children off; self on
constexpr Act kTaken{true, 0, 1};            // stop; children on; self off
constexpr Act kChildrenOff{false, -1, 0};

void apply(eng::Clip& c, const Act& a) {
    if (a.stop) c.stop();
    if (a.self >= 0) c.mouseEnabled = a.self == 1;
    if (a.children >= 0) c.mouseChildren = a.children == 1;
}

void bind(eng::ClassRegistry& r, const char* cls, std::initializer_list<std::pair<int, Act>> frames) {
    for (const auto& [frame, act] : frames) r.onFrame(cls, frame, [act = act](eng::Clip& c) { apply(c, act); });
}

eng::Clip* parentClip(eng::Clip& c) {
    auto* p = c.parent();
    return p && p->isClip() ? static_cast<eng::Clip*>(p) : nullptr;
}

// The last frame of an animation stops it and moves its holder on.
void bindMoveParentOn(eng::ClassRegistry& r, const char* cls, int frame) {
    r.onFrame(cls, frame, [](eng::Clip& c) {
        c.stop();
        if (auto* p = parentClip(c)) p->nextFrame();
    });
}

}  // namespace

void registerProps(eng::ClassRegistry& r) {
    bind(r, "door1_629", {{1, kRest}, {2, kPick}});
    bind(r, "platewithbiscuit_800", {{1, kPick}, {2, kPick}, {4, kTaken}});
    bind(r, "Poohbear_99", {{1, kPick}, {2, kTaken}});
    // The trolley's items stand shown or taken as the level says.
    for (const char* item : {"bowl", "bunch", "cake", "chicken", "cleancloth", "desfork", "desknife", "dinfork", "dinknife",
                             "dirtycloth1", "fish", "glass", "napkin1", "napkin2", "pasta", "plate", "puree", "rice",
                             "salt", "soupspoon", "tbspoon", "vegsoup", "water"})
        for (int frame : {1, 2}) r.onFrame(std::string("Prop_trolley_") + item, frame, [](eng::Clip& c) { c.stop(); });
    bind(r, "souppotstep2_590", {{1, kPick}, {2, kRest}});
    bind(r, "bumch1step4copy2_247", {{1, kPick}, {2, kTaken}});
    r.onFrame("momcome1_250", 6, [](eng::Clip& c) {
        c.stop();
        if (auto* p = parentClip(c)) p->gotoAndStop(5);
    });
    bindMoveParentOn(r, "trolly1_569", 10);
    bind(r, "jugmain_520", {{1, kRest}, {3, kTaken}, {4, kTaken}});
    bind(r, "Mc_chickencubedbowlc_513", {{1, kPick}, {2, kPick}, {3, kTaken}, {4, kTaken}});
    bind(r, "Mc_chickencubedbowlccopy2_589", {{1, kRest}});
    bind(r, "Mc_chickencubedbowlccopy3_330", {{1, kPick}, {2, kPick}, {3, kPick}, {4, kTaken}});
    bind(r, "mbowl_507", {{1, kPick}, {5, kPick}, {6, kRest}});
    bind(r, "bowls_519", {{1, kRest}, {5, kRest}});
    bind(r, "cakeplate_326", {{1, kRest}, {2, kPick}, {4, kTaken}});
    bind(r, "fishtray_238", {{1, kPick}, {3, kPick}, {5, kTaken}});
    bind(r, "ricetry_216", {{1, kRest}, {3, kPick}, {4, kTaken}});
    bind(r, "bumch1copy2_584", {{1, kRest}, {2, kTaken}});
    bind(r, "Mc_woodenspoon_149", {{1, kChildrenOff}});
}

}  // namespace game
