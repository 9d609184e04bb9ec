// Plays level 4 through the simulator the way a child would: waits for what Quoby's bubble and the
// pointing hand ask, taps the thing on the table and taps mom to hand it over, and at last carries
// Quoby to her.
//
// Entry point for a whole-game player, with level 4 just started on `player` (its page's start
// button pressed):
//
//     level4test::playLevel4(player);   // returns with the level-up panel standing on "middle"
//
// It presses nothing on the panel; press "@level.*btnNext" to go on to the win screen. Tests of
// level 4 itself use `Level4` (a Player that starts the game and walks into level 4) and its
// stage-by-stage helpers.
#pragma once

#include <string>
#include <vector>

#include "game/sound/SoundController.h"
#include "support/finger.h"
#include "support/level_course.h"
#include "support/shell_player.h"

namespace level4test {

using shelltest::json;

// Sound identifiers come from the game.
using S = game::SoundController;

inline const std::vector<std::string>& dishes() {
    static const std::vector<std::string> v = {"vegsoup", "rice", "cake", "chicken", "fish", "water"};
    return v;
}
inline const std::vector<std::string>& tableThings() {
    static const std::vector<std::string> v = {"vegsoup", "rice", "cake", "chicken", "fish", "water",
                                               "bunch1", "bunch2", "napkin1", "napkin2"};
    return v;
}
// The thing on the table a bubble label asks for ("h_napkin1" asks for napkin1).
inline std::string thingFor(const std::string& asked) {
    return asked.rfind("h_", 0) == 0 ? asked.substr(2) : asked;
}

// The course of level 4 on a player whose level 4 is running.
class Course : public shelltest::LevelCourse {
public:
    explicit Course(shelltest::Player& player) : LevelCourse(player) {}

    int frame(const std::string& clip) { return get(clip)["frame"].get<int>(); }
    bool visible(const std::string& clip) { return get(clip)["visible"].get<bool>(); }
    int bar() { return frame("gameBar"); }
    std::string asked() {
        json l = get("hint.hint")["label"];
        return l.is_string() ? l.get<std::string>() : std::string();
    }
    // The bubble is up and stands at "end".
    bool hintUp() {
        json b = get("hint");
        return b["visible"] && b["label"] == "end";
    }
    bool ready(const std::string& demand) { return hintUp() && asked() == demand; }
    long long now() { return p_.cmd("tick 0")["tick"].get<long long>(); }
    void tick(long long n = 1) { p_.tick(n); }

    // A press on mom, where things are handed over (a press on her names her).
    std::string tapMom() {
        auto [x, y] = middle("mom.momhit");
        return tapAt(x, y);
    }
    // A press on the empty floor in front of the table: no thing, no one.
    std::string tapFloor() { return tapAt(300, 450); }

    // ---- the course, stage by stage ----

    // Waits for the next thing wanted from the table and returns the bubble's label.
    std::string nextWanted() {
        until([&] { return hintUp() && asked() != "h_mom"; });
        return asked();
    }
    // Picks `thing` up and hands it to mom: with the scattered finger where one is set, else exactly.
    void handOver(const std::string& thing) {
        if (p_.finger) return p_.finger->carry(thing, "mom.momhit");
        tap(thing);
        tick();
        tapMom();
        tick();
    }
    // The six dishes, each as it is asked for; returns the order they were asked in.
    std::vector<std::string> clearDishes() {
        std::vector<std::string> order;
        for (int i = 0; i < 6; ++i) {
            order.push_back(nextWanted());
            handOver(order.back());
        }
        return order;
    }
    // The two stacks of plates and the two napkins, as asked; returns the bubble's labels.
    std::vector<std::string> clearPlatesAndNapkins() {
        std::vector<std::string> asks;
        for (int i = 0; i < 4; ++i) {
            asks.push_back(nextWanted());
            handOver(thingFor(asks.back()));
        }
        return asks;
    }
    // Quoby into mom's arms, once she asks.
    void hug() {
        until([&] { return ready("h_mom"); });
        if (p_.finger) return p_.finger->carry("quoby.babyhit", "mom.momhit");
        tap("quoby.babyhit");
        tick();
        tapMom();
    }
    void toPanel() { until([&] { return get("levelUp")["frameLabel"] == "middle"; }); }
    void all() {
        clearDishes();
        clearPlatesAndNapkins();
        hug();
        toPanel();
    }

};

inline void playLevel4(shelltest::Player& player) { Course(player).all(); }

// A game walked into level 4 (the first three levels won by sending their goal to "happy").
class Level4 : public shelltest::Player, public Course {
public:
    explicit Level4(int seed = 1, std::vector<std::string> flags = {})
        : shelltest::Player(withSeed(seed, std::move(flags))), Course(static_cast<shelltest::Player&>(*this)) {
        press("@screen.BtnPlay");
        for (int n = 1; n <= 3; ++n) {
            press("@screen.btnStart");
            winLevel(n);
        }
        press("@screen.btnStart");
    }

    using Course::tick;
    using Course::until;
    using Course::get;   // paths inside the level

private:
    static sim::Options withSeed(int seed, std::vector<std::string> flags) {
        flags.insert(flags.begin(), {"--seed", std::to_string(seed)});
        return simtest::options(flags);
    }
};

}  // namespace level4test
