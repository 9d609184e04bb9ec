// Plays level 2 through the simulator the way a child would: waits for what Quoby's bubble and the
// pointing hand ask, taps the thing on the trolley (or the table, or Quoby) and taps where it goes.
//
// Entry point for a whole-game player, with level 2 just started on `player` (its page's start
// button pressed):
//
//     level2test::playLevel2(player);   // returns with the level-up panel standing on "middle"
//
// It presses nothing on the panel; press "@level.*btnNext" to go on. Tests of level 2 itself use
// `Level2` (a Player that starts the game and walks into level 2) and its stage-by-stage helpers.
#pragma once

#include <string>
#include <vector>

#include "game/sound/SoundController.h"
#include "support/finger.h"
#include "support/level_course.h"
#include "support/shell_player.h"

namespace level2test {

using shelltest::json;

// Sound identifiers come from the game.
using S = game::SoundController;

// Quoby's place, in the order she asks for it.
inline const std::vector<std::string>& placeItems() {
    static const std::vector<std::string> v = {"plate", "dinfork", "desfork", "dinknife", "desknife",
                                               "soupspoon", "tbspoon", "bowl", "glass", "napkin2"};
    return v;
}
inline const std::vector<std::string>& dishes() {
    static const std::vector<std::string> v = {"vegsoup", "rice", "cake", "chicken", "fish", "water"};
    return v;
}

// The course of level 2 on a player whose level 2 is running.
class Course : public shelltest::LevelCourse {
public:
    explicit Course(shelltest::Player& player) : LevelCourse(player) {}

    int frame(const std::string& clip) { return get(clip)["frame"].get<int>(); }
    bool visible(const std::string& clip) { return get(clip)["visible"].get<bool>(); }
    std::string asked() {
        json l = get("hint.hint")["label"];
        return l.is_string() ? l.get<std::string>() : std::string();
    }
    // The bubble is up, stands at "end" and names `demand`.
    bool ready(const std::string& demand) {
        json b = get("hint");
        return b["visible"] && b["label"] == "end" && asked() == demand;
    }

    std::string tapMiddle(const std::string& path) {
        auto [x, y] = middle(path);
        return tapAt(x, y);
    }
    // Takes a thing off the trolley and puts it on `place`.
    void bring(const std::string& item, const std::string& place) { carry("trolly." + item, place); }
    // Picks `thing` up and presses on the middle of `place`: with the scattered finger where one
    // is set, else exactly.
    void carry(const std::string& thing, const std::string& place) {
        if (p_.finger) return p_.finger->carry(thing, place);
        tap(thing);
        p_.tick();
        tapMiddle(place);
        p_.tick();
    }

    // ---- the course, stage by stage ----

    // She rocks until the trolley has rolled in and the dirty cloth is asked for.
    void waitForTrolley() { until([&] { return ready("h_dirtycloth"); }); }
    void takeDirtyCloth() { carry("table1", "cloth"); }
    void layCleanCloth() {
        until([&] { return ready("h_cleancloth"); });
        bring("cleancloth", "table1");
    }
    // Rubs over the table, to and fro, until the cloth is smooth and the plate is asked for.
    void smoothCloth() {
        until([&] { return ready("h_move"); });
        json b = get("table1")["bounds"];
        const double left = b[0].get<double>() + 50, right = b[0].get<double>() + b[2].get<double>() - 50;
        const double y = b[1].get<double>() + 52;
        for (int pass = 0; pass < 200 && !ready("plate"); ++pass) {
            for (double x = left; x <= right; x += 24) p_.cmd("move " + std::to_string(x) + " " + std::to_string(y));
            p_.tick();
        }
        until([&] { return ready("plate"); });
    }
    // Lays Quoby's place, from the `first` item on.
    void layPlace(size_t first = 0) {
        for (size_t i = first; i < placeItems().size(); ++i) {
            const std::string& item = placeItems()[i];
            until([&] { return ready(item); });
            bring(item, "t" + item);
        }
    }
    void layFamilyCutlery() {
        until([&] { return ready("h_bunch"); });
        bring("bunch", "otherset");
    }
    // Brings the six dishes as Quoby asks for them; returns her order.
    std::vector<std::string> serveDishes() {
        std::vector<std::string> order;
        for (int i = 0; i < 6; ++i) {
            until([&] {
                json b = get("hint");
                return b["visible"] && b["label"] == "end" && asked() != "h_bunch" && asked() != "h_chair";
            });
            order.push_back(asked());
            bring(order.back(), "t" + order.back());
        }
        return order;
    }
    // Lifts her off the horse and sets her in her chair.
    void toChair() {
        until([&] { return ready("h_chair"); });
        carry("horse", "quoby");
    }
    void toPanel() { until([&] { return get("levelUp")["frameLabel"] == "middle"; }); }

    // From the first tick to the level-up panel.
    std::vector<std::string> play() {
        waitForTrolley();
        takeDirtyCloth();
        layCleanCloth();
        smoothCloth();
        layPlace();
        layFamilyCutlery();
        auto order = serveDishes();
        toChair();
        toPanel();
        return order;
    }

};

inline void playLevel2(shelltest::Player& player) { Course(player).play(); }

// A game started on the seed, walked into level 2 (level 1 won at once).
class Level2 : public shelltest::Player, public Course {
public:
    explicit Level2(int seed = 1, std::vector<std::string> flags = {})
        : shelltest::Player(simtest::options(withSeed(seed, std::move(flags)))), Course(static_cast<shelltest::Player&>(*this)) {
        toLevel1();
        winLevel(1);
        press("@screen.btnStart");
    }

    using Course::get;
    using Course::tap;
    long long now() { return cmd("tick 0")["tick"].get<long long>(); }
    int bar() { return frame("gameBar"); }

private:
    static std::vector<std::string> withSeed(int seed, std::vector<std::string> flags) {
        flags.insert(flags.begin(), {"--seed", std::to_string(seed)});
        return flags;
    }
};

}  // namespace level2test
