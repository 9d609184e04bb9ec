// Plays level 1 through the simulator the way a child would: waits for what the bubbles and the
// pointing hand ask, then taps the thing and taps where it goes.
#pragma once

#include <string>
#include <vector>

#include "game/sound/SoundController.h"
#include "support/finger.h"
#include "support/shell_player.h"

namespace level1test {

using shelltest::json;

// Sound identifiers come from the game.
using S = game::SoundController;

inline const std::vector<std::string>& toys() {
    static const std::vector<std::string> t = {"laptop", "doll", "teddy", "mobile", "remote", "book"};
    return t;
}

class Level1 : public shelltest::Player {
public:
    explicit Level1(int seed = 1) : shelltest::Player(simtest::options({"--seed", std::to_string(seed)})) {
        toLevel1();
    }

    long long now() { return cmd("tick 0")["tick"].get<long long>(); }
    json lv() { return level(); }
    std::string label(const std::string& clip) {
        json l = get("@level." + clip)["label"];
        return l.is_string() ? l.get<std::string>() : std::string();
    }
    int frame(const std::string& clip) { return get("@level." + clip)["frame"].get<int>(); }
    bool visible(const std::string& clip) { return get("@level." + clip)["visible"].get<bool>(); }
    // The bubble is up, stands at "end" and names `demand`.
    bool ready(const std::string& bubble, const std::string& demand) {
        json b = get("@level." + bubble);
        return b["visible"] && b["label"] == "end" && get("@level." + bubble + ".hint")["label"] == demand;
    }
    std::string asked(const std::string& bubble = "hint") {
        json l = get("@level." + bubble + ".hint")["label"];
        return l.is_string() ? l.get<std::string>() : std::string();
    }

    // Ticks until `done` holds; returns the ticks it took.
    template <class F>
    int until(F done, int limit = 2000) {
        for (int i = 0; i <= limit; ++i) {
            if (done()) return i;
            tick();
        }
        ADD_FAILURE() << "waited " << limit << " ticks in vain";
        return -1;
    }

    std::string tap(const std::string& path) { return down("@level." + path); }
    std::string tapAt(double x, double y) {
        return cmd("down " + std::to_string(x) + " " + std::to_string(y))["target"].get<std::string>();
    }
    json carried() { return lv()["dragObject"]; }
    int bar() { return frame("gameBar"); }

    // Picks `thing` up and puts it on `target`: with the scattered finger where one is set,
    // else exactly (`onBox`: the middle of the target's box, for a spot that takes no taps).
    void carry(const std::string& thing, const std::string& target, bool onBox = false) {
        if (finger) return finger->carry(thing, target);
        tap(thing);
        tick();
        if (onBox) {
            json box = get("@level." + target)["bounds"];
            tapAt(box[0].get<double>() + box[2].get<double>() / 2, box[1].get<double>() + box[3].get<double>() / 2);
        } else {
            tap(target);
        }
        tick();
    }
    void tapOn(const std::string& who) {
        if (finger) return finger->tapOn(who);
        tap(who);
        tick();
    }

    // ---- the course, stage by stage ----

    // Both snacks served, each to the friend whose bubble asks for it.
    void serveSnacks() {
        for (int i = 0; i < 2; ++i) {
            until([&] { return ready("bhint", "h_cookie") || ready("ghint", "h_glolly"); });
            if (ready("bhint", "h_cookie")) carry("cookie", "boy");
            else carry("glolly", "girl");
        }
    }
    void toDoorHand() { until([&] { return frame("hand") == 2; }); }
    void openDoor() { tapOn("door"); }
    // Leads both friends out; waits until the door is shut and the spoon is asked for.
    void leadOut() {
        for (const char* who : {"boy", "girl"}) carry(who, "door");
        until([&] { return ready("hint", "h_spoon"); });
    }
    void giveSpoon() { carry("quoby.spoon", "quoby.babyhit"); }
    void cleanHands() {
        until([&] { return ready("hint", "h_mom"); });
        tapOn("mom.momhit");
    }
    // Carries Quoby to the play corner, once she asks.
    void toCorner() {
        until([&] { return ready("hint", "h_quoby"); });
        carry("quoby.babyhit", "quoby1", true);
    }
    // Waits for the next toy demand and returns it.
    std::string nextToy() {
        until([&] { return visible("hint") && label("hint") == "end" && asked() != "h_quoby"; });
        return asked();
    }
    void handToy(const std::string& toy) { carry(toy, "quoby1.babyhit"); }
    std::vector<std::string> putToysAway() {
        std::vector<std::string> order;
        for (int i = 0; i < 6; ++i) {
            order.push_back(nextToy());
            handToy(order.back());
        }
        // The last toy counts once its putting-away is over.
        until([&] { return lv()["totalToyCount"] == 6; });
        return order;
    }
    void backToChair() {
        until([&] { return ready("hint", "h_quoby"); });
        carry("quoby1.babyhit", "quoby");
    }
    // Everything up to Quoby standing in the play corner.
    void playToCorner() {
        serveSnacks();
        toDoorHand();
        openDoor();
        leadOut();
        giveSpoon();
        cleanHands();
        toCorner();
    }
};

}  // namespace level1test
