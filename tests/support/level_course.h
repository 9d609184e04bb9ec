// What a level's scripted course reads and presses, on a player whose level is running: the
// level's fields and placed objects, the thing carried, presses by path or at a point, and waits.
#pragma once

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "support/shell_player.h"

namespace shelltest {

class LevelCourse {
public:
    explicit LevelCourse(Player& player) : p_(player) {}

    json lv() { return p_.level(); }
    json get(const std::string& path) { return p_.get("@level." + path); }
    std::string label(const std::string& clip) {
        json l = get(clip)["label"];
        return l.is_string() ? l.get<std::string>() : std::string();
    }
    std::string carried() {
        json d = lv()["dragObject"];
        return d.is_string() ? d.get<std::string>() : std::string();
    }

    // Ticks until `done` holds; returns the ticks it took.
    template <class F>
    int until(F done, int limit = 3000) {
        for (int i = 0; i <= limit; ++i) {
            if (done()) return i;
            p_.tick();
        }
        ADD_FAILURE() << "waited " << limit << " ticks in vain";
        return -1;
    }

    // A press on a thing that takes it (found with `center`); returns what the press named.
    std::string tap(const std::string& path) { return p_.down("@level." + path); }
    std::string tapAt(double x, double y) {
        return p_.cmd("down " + std::to_string(x) + " " + std::to_string(y))["target"].get<std::string>();
    }
    // The middle of an object's box on the stage.
    std::pair<double, double> middle(const std::string& path) {
        json b = get(path)["bounds"];
        return {b[0].get<double>() + b[2].get<double>() / 2, b[1].get<double>() + b[3].get<double>() / 2};
    }

protected:
    Player& p_;
};

}  // namespace shelltest
