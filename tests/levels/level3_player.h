// Plays level 3, the meal, through the simulator the way a child would: waits for what Quoby's
// bubble, mom's bubble and the pointing hand ask, then taps the thing (at a point found with
// `center`) and taps where it goes.
//
// Entry point for other tests (the whole-game player):
//
//     level3test::playLevel3(player);   // player: any shelltest::Player standing in level 3
//
// It plays from the level's first tick until the level-up panel stands on "middle" (it does not
// press the panel's next button), and fails the calling test (ADD_FAILURE) where the meal gets
// stuck. `level3test::Level3` is a player that starts standing in level 3 (levels 1 and 2 won by
// their short cut), with the meal's steps as separate calls for tests that stop half way.
#pragma once

#include <string>

#include "game/sound/SoundController.h"
#include "support/finger.h"
#include "support/shell_player.h"

namespace level3test {

using shelltest::json;

// Sound identifiers come from the game.
using S = game::SoundController;

// The meal, step by step, on a player that stands in level 3.
class Meal {
public:
    explicit Meal(shelltest::Player& player) : p(player) {}
    shelltest::Player& p;

    json lv() { return p.level(); }
    json part(const std::string& clip) { return p.get("@level." + clip); }
    std::string label(const std::string& clip) {
        json l = part(clip)["label"];
        return l.is_string() ? l.get<std::string>() : std::string();
    }
    int frame(const std::string& clip) { return part(clip)["frame"].get<int>(); }
    bool visible(const std::string& clip) { return part(clip)["visible"].get<bool>(); }
    int hand() { return frame("hand"); }
    int bar() { return frame("gameBar"); }
    int score() { return lv()["gameScore"].get<int>(); }
    json carried() { return lv()["dragObject"]; }
    std::string asked(const std::string& bubble = "hint") { return label(bubble + ".hint"); }
    // The bubble is up, stands at "end" and names `content`.
    bool ready(const std::string& bubble, const std::string& content) {
        json b = part(bubble);
        return b["visible"] && b["label"] == "end" && asked(bubble) == content;
    }

    // Ticks until `done` holds; returns the ticks it took (-1 and a failure after `limit`).
    template <class F>
    int until(F done, int limit = 3000) {
        for (int i = 0; i <= limit; ++i) {
            if (done()) return i;
            p.tick();
        }
        ADD_FAILURE() << "waited " << limit << " ticks in vain; quoby " << label("quoby") << ", mom " << label("mom")
                      << ", hint " << asked("hint") << ", mhint " << asked("mhint") << ", hand " << hand();
        return -1;
    }
    void waitFor(const std::string& bubble, const std::string& content) {
        until([&] { return ready(bubble, content); });
    }
    void waitHand(int f) {
        until([&] { return hand() == f; });
    }

    // A press on a placed thing, at a point that presses it; the name of what was hit.
    std::string tap(const std::string& path) { return p.down("@level." + path); }
    std::string tapAt(double x, double y) {
        return p.cmd("down " + std::to_string(x) + " " + std::to_string(y))["target"].get<std::string>();
    }
    // A press in the middle of a thing's box: where a child puts what she carries on a spot that
    // takes no taps of its own (a bowl's place, the standing Quoby before she is shown).
    std::string tapOnto(const std::string& clip) {
        json b = part(clip)["bounds"];
        return tapAt(b[0].get<double>() + b[2].get<double>() / 2, b[1].get<double>() + b[3].get<double>() / 2);
    }
    // Picks `thing` up and puts it on `target` (a tap on it, or on its box where it takes none);
    // with the scattered finger where one is set (aimed at the middle of the target's box).
    void carry(const std::string& thing, const std::string& target, bool ontoBox = false) {
        if (p.finger) return p.finger->carry(thing, target);
        tap(thing);
        p.tick();
        if (ontoBox) tapOnto(target);
        else tap(target);
        p.tick();
    }
    void give(const std::string& bubble, const std::string& content, const std::string& thing,
              const std::string& target, bool ontoBox = false) {
        waitFor(bubble, content);
        carry(thing, target, ontoBox);
    }
    void tapQuoby() { tapOn("quoby.babyhit"); }
    void tapMom() { tapOn("mom.momhit"); }
    void tapOn(const std::string& who) {
        if (p.finger) return p.finger->tapOn(who);
        tap(who);
        p.tick();
    }

    // ---- the courses ----
    void grace() {
        give("hint", "h_soupspoon", "soupspoon2", "quoby.babyhit");   // too early: mom says wait
        waitHand(2);
        tapQuoby();
    }
    void napkins() {
        give("mhint", "h_napkin1", "napkin1", "mom.momhit");
        give("hint", "h_napkin2", "napkin2", "quoby.babyhit");
    }
    void soup() {
        give("mhint", "h_bowl1", "bowl1", "pbowl1", true);
        give("hint", "h_bowl2", "bowl2", "pbowl2", true);
        give("hint", "h_vegsoup", "vegsoup", "pbowl2");
        give("mhint", "h_vegsoup", "vegsoup", "pbowl1");
        give("hint", "h_tbspoon", "tbspoon2", "quoby.babyhit");       // banging: mom shows how
        give("mhint", "h_soupspoon1", "soupspoon1", "mom.momhit");
        give("hint", "h_soupspoon", "soupspoon2", "quoby.babyhit");
        waitHand(3);
        tapMom();
        clearBowls();
    }
    void clearBowls() {
        waitHand(5);
        carry("pbowl1", "bowl1", true);
        waitHand(7);
        carry("pbowl2", "bowl2", true);
    }
    void fishAndChicken() {
        give("mhint", "h_fish", "fish", "plate1");
        // Quoby does not want fish: she says no as soon as it is lifted, and it goes back.
        // (Pressed exactly: the refusal is the course, not a child's miss.)
        waitFor("hint", "h_fish");
        tap("fish");
        p.tick();
        tap("mom.momhit");
        p.tick(13);
        give("hint", "h_chicken", "chicken", "plate2");
        give("hint", "h_dinfork", "dinfork2", "quoby.babyhit");       // held the wrong way
        give("mhint", "h_dinknife1", "dinknife1", "mom.momhit");
        give("mhint", "h_dinfork1", "dinfork1", "mom.momhit");
        waitHand(9);
        tapQuoby();                                                  // she lays it down...
        tapQuoby();                                                  // ...and takes it the right way
        give("hint", "h_dinknife", "dinknife2", "quoby.babyhit");
        waitHand(11);
        tapMom();                                                    // mom shows how
        waitHand(12);
        tapQuoby();                                                  // Quoby cuts her chicken
    }
    void rice() {
        give("hint", "h_rice", "rice", "plate2");
        give("hint", "h_tbspoon", "tbspoon2", "quoby.babyhit");       // the doorbell rings
        waitHand(13);
        tapQuoby();                                                  // up she comes...
        tapQuoby();                                                  // ...back on her seat
        give("hint", "h_tbspoon", "tbspoon2", "quoby.babyhit");
    }
    void waterAndFace() {
        give("hint", "h_water", "water", "glass2");
        waitHand(17);
        tapMom();
        waitHand(14);
        tapQuoby();
        give("hint", "h_glass", "glass2", "quoby.babyhit");
    }
    void cake() {
        give("hint", "h_cake", "cake", "plate2");
        give("hint", "h_desknife", "desknife2", "quoby.babyhit");
        give("hint", "h_desfork", "desfork2", "quoby.babyhit");
    }
    void leaveTable() {
        waitFor("hint", "h_quoby");
        carry("quoby.babyhit", "quoby1", true);
        waitFor("hint", "h_horse");
        carry("quoby1", "horse", true);
    }
    void toPanel() {
        until([&] { return p.get("@level.levelUp")["frameLabel"] == "middle"; });
    }
    void all() {
        grace();
        napkins();
        soup();
        fishAndChicken();
        rice();
        waterAndFace();
        cake();
        leaveTable();
        toPanel();
    }
};

// Plays the whole meal on a player standing in level 3, to the level-up panel.
inline void playLevel3(shelltest::Player& player) { Meal(player).all(); }

// A player that starts in level 3: title, levels 1 and 2 won by their short cut, page 3, level 3.
class Level3 : public shelltest::Player, public Meal {
public:
    explicit Level3(int seed = 1, std::vector<std::string> flags = {})
        : shelltest::Player(simtest::options(withSeed(seed, std::move(flags)))), Meal(static_cast<shelltest::Player&>(*this)) {
        press("@screen.BtnPlay");
        for (int n = 1; n <= 2; ++n) {
            press("@screen.btnStart");
            winLevel(n);
        }
        press("@screen.btnStart");
    }
private:
    static std::vector<std::string> withSeed(int seed, std::vector<std::string> flags) {
        flags.insert(flags.begin(), {"--seed", std::to_string(seed)});
        return flags;
    }
};

}  // namespace level3test
