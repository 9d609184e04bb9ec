// A small child's finger on the simulator: every press is aimed at the middle of the thing's (or
// the place's) box and lands off it by a seeded Gaussian scatter, 20 stage points by default. A
// child tries again where a press did nothing, and picks a thing up again after it flew back; the
// finger does the same and counts what went wrong on the way:
//   - a missed pick-up: a press aimed at a thing that did not lift that thing (nothing, or a
//     neighbour, was lifted);
//   - a wrong drop: a drop on the thing's place that the game refused, flying the thing back with
//     its penalty;
//   - a put-back: a neighbour lifted by a missed pick-up goes back the only way the game has, a
//     refused drop (with its penalty);
//   - a missed drop: a drop of a thing without a home (a child) that stayed on the pointer;
//   - a missed tap: a press aimed at a character that named something else.
// A level's course hands its presses to the finger where one is set on the player
// (`Player::finger`), and presses exactly where none is.
#pragma once

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/shell_player.h"

namespace shelltest {

struct FingerTally {
    int presses = 0, missedPickUps = 0, wrongDrops = 0, putBacks = 0, missedDrops = 0, missedTaps = 0;
    FingerTally operator-(const FingerTally& o) const {
        return {presses - o.presses,         missedPickUps - o.missedPickUps, wrongDrops - o.wrongDrops,
                putBacks - o.putBacks,       missedDrops - o.missedDrops,     missedTaps - o.missedTaps};
    }
    std::string report() const {
        std::ostringstream out;
        out << wrongDrops << " wrong drops, " << missedPickUps << " missed pick-ups, " << putBacks << " put back, " << missedDrops
            << " missed drops, " << missedTaps << " missed taps in " << presses << " presses";
        return out.str();
    }
};

class Finger {
public:
    static constexpr double kScatter = 20;

    Finger(Player& player, unsigned seed, double scatter = kScatter)
        : p_(player), rng_(seed), scatter_(0.0, scatter) {}

    FingerTally tally;
    // Each wrong drop since the last `share`, as "trolly.desknife on tdesknife".
    std::vector<std::string> misses;
    // The tally since the last call (a level's share, called at each level's end).
    FingerTally share() {
        FingerTally d = tally - shared_;
        shared_ = tally;
        return d;
    }

    // A press near the middle of a thing's box (a path inside the level); the simulator's answer.
    json pressNear(const std::string& path) {
        json b = p_.get("@level." + path)["bounds"];
        const double x = b[0].get<double>() + b[2].get<double>() / 2 + scatter_(rng_);
        const double y = b[1].get<double>() + b[3].get<double>() / 2 + scatter_(rng_);
        ++tally.presses;
        last_ = {std::clamp(x, 0.0, 799.0), std::clamp(y, 0.0, 479.0)};
        return p_.cmd("down " + num(last_.first) + " " + num(last_.second));
    }

    // Picks `thing` up and puts it on `target`, trying again as a child would.
    void carry(const std::string& thing, const std::string& target) {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (!pickUp(thing)) return;
            for (int drop = 0; drop < kAttempts; ++drop) {
                pressNear(target);
                p_.tick();
                json lv = p_.level();
                if (lv["dragObject"].is_null()) return;             // taken
                if (!lv["t1Playing"].get<bool>()) {                  // a child stays on the pointer
                    ++tally.missedDrops;
                    continue;
                }
                ++tally.wrongDrops;
                misses.push_back(thing + " on " + target + " at " + std::to_string(static_cast<int>(last_.first)) + "," +
                                 std::to_string(static_cast<int>(last_.second)));
                waitForReturn();
                break;
            }
        }
        ADD_FAILURE() << "the finger gave up carrying " << thing << " to " << target;
    }

    // A tap on a character (its hit area), again until the press names it.
    void tapOn(const std::string& who) {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            json hit = pressNear(who);
            p_.tick();
            if (named(hit, who)) return;
            ++tally.missedTaps;
            putBack();
        }
        ADD_FAILURE() << "the finger gave up tapping " << who;
    }

private:
    static constexpr int kAttempts = 40;

    static std::string num(double v) { return std::to_string(v); }
    static std::string lastName(const std::string& path) {
        const auto dot = path.rfind('.');
        return dot == std::string::npos ? path : path.substr(dot + 1);
    }
    static bool named(const json& hit, const std::string& path) {
        return hit.value("target", std::string()) == lastName(path);
    }

    // Lifts `thing`: a press that lifts nothing, or a neighbour, is missed (a neighbour is put back,
    // at the cost of its drop). False when the finger gave up.
    bool pickUp(const std::string& thing) {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            json hit = pressNear(thing);
            p_.tick();
            const bool lifted = !p_.level()["dragObject"].is_null();
            if (lifted && named(hit, thing)) return true;
            ++tally.missedPickUps;
            putBack();
        }
        ADD_FAILURE() << "the finger gave up picking up " << thing;
        return false;
    }

    // Something lifted by mistake goes back the only way the game has: a drop where it came from.
    void putBack() {
        for (int i = 0; i < 3 && !p_.level()["dragObject"].is_null(); ++i) {
            json lv = p_.level();
            if (lv["t1Playing"].get<bool>()) {
                waitForReturn();
                continue;
            }
            std::string home = lv["targetObject"].is_string() ? lv["targetObject"].get<std::string>() : "";
            p_.cmd(home.empty() ? "down 400 470" : "down " + homePoint(home));
            p_.tick();
            if (p_.level()["t1Playing"].get<bool>()) ++tally.putBacks;
            waitForReturn();
        }
    }
    std::string homePoint(const std::string& home) {
        json c = p_.driver().cmd("center @level.*" + home);
        if (c.contains("error")) return "400 470";
        return num(c["x"].get<double>()) + " " + num(c["y"].get<double>());
    }
    void waitForReturn() {
        for (int i = 0; i < 30 && !p_.level()["dragObject"].is_null(); ++i) p_.tick();
        p_.tick();
    }

    Player& p_;
    FingerTally shared_;   // the tally at the last `share`
    std::pair<double, double> last_ = {0, 0};   // where the last press landed
    std::mt19937 rng_;
    std::normal_distribution<double> scatter_;
};

}  // namespace shelltest
