// Plays the game through the simulator the way a child would: presses on what is shown, ticks of
// time, and the few short cuts a test needs (a goal clip sent to "happy").
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/sim_driver.h"

namespace shelltest {

using nlohmann::json;

class Finger;   // support/finger.h

// What each level's goal clip is called in its scene.
inline const char* goalOf(int level) {
    static const char* goals[] = {"quoby", "quoby", "horse", "mom"};
    return goals[level - 1];
}

class Player {
public:
    explicit Player(sim::Options options = {}) : driver_(std::move(options)) {}

    json cmd(const std::string& line) {
        json answer = driver_.cmd(line);
        if (answer.contains("error")) ADD_FAILURE() << line << " -> " << answer.dump();
        return answer;
    }
    json state() { return cmd("state"); }
    json level() { return state()["level"]; }
    json get(const std::string& path) { return cmd("get " + path); }
    std::string screen() { return state()["screen"].get<std::string>(); }
    void tick(long long n = 1) {
        if (n <= 0) return;
        if (!afterTick) {
            cmd("tick " + std::to_string(n));
            return;
        }
        for (long long i = 0; i < n; ++i) {
            cmd("tick");
            afterTick();
        }
    }
    // Called after every tick a test lets pass (one by one while it is set): for checks that
    // watch a whole play.
    std::function<void()> afterTick;

    // A stage point that presses `path`.
    std::pair<double, double> where(const std::string& path) {
        json c = cmd("center " + path);
        return {c.value("x", 0.0), c.value("y", 0.0)};
    }
    // Press and release on `path`; returns the name of what was hit.
    std::string press(const std::string& path) {
        auto [x, y] = where(path);
        return cmd("click " + num(x) + " " + num(y))["target"].get<std::string>();
    }
    std::string down(const std::string& path) {
        auto [x, y] = where(path);
        return cmd("down " + num(x) + " " + num(y))["target"].get<std::string>();
    }

    // Sound: the report, with the events since the last call.
    json sounds() { return cmd("sounds"); }
    void forgetSounds() { sounds(); }
    // The events since the last call, as "start music 1" / "stop effect 4".
    std::vector<std::string> soundEvents() {
        std::vector<std::string> out;
        json report = sounds();
        for (const auto& e : report["events"])
            out.push_back(e["op"].get<std::string>() + " " + e["kind"].get<std::string>() + " " +
                          std::to_string(e["id"].get<int>()));
        return out;
    }

    // From the title to the page of level 1, then into the level.
    void toLevel1() {
        press("@screen.BtnPlay");
        press("@screen.btnStart");
    }
    // Sends the goal clip to "happy" and waits for the panel to stand on "middle".
    void reachGoal(int levelNumber) {
        cmd(std::string("goto @level.") + goalOf(levelNumber) + " happy");
        for (int i = 0; i < 200 && get("@level.levelUp")["frameLabel"] != "middle"; ++i) tick();
        ASSERT_EQ(get("@level.levelUp")["frameLabel"], "middle");
    }
    // Wins the level being played after `secondsUsed` seconds and leaves its panel.
    void winLevel(int levelNumber, int secondsUsed = 0) {
        tick(secondsUsed * 25LL);
        reachGoal(levelNumber);
        press("@level.*btnNext");
    }
    // From the title through four won levels to the win screen, each won with these seconds left.
    void winGame(const std::vector<int>& secondsLeft) {
        press("@screen.BtnPlay");
        for (int n = 1; n <= 4; ++n) {
            press("@screen.btnStart");
            winLevel(n, (n == 3 ? 300 : 180) - secondsLeft[n - 1]);
        }
    }

    // A grown-up's answer to the gate before a link: the three numbers its words ask for. False
    // when no gate is up.
    // Like a grown-up, it reads the words first: it leaves the gate alone until its keypad opens.
    bool passGate() {
        if (driver_.cmd("get @doc.parentalGate").contains("error")) return false;
        waitForGateKeypad();
        for (int i = 1; i <= 3; ++i) {
            int digit = (get("@doc.parentalGate.word" + std::to_string(i))["frame"].get<int>() - 1) % 10;
            press("@doc.parentalGate.key" + std::to_string(digit));
        }
        return true;
    }

    // Ticks until the gate's keypad is open (its keys no longer greyed); false if it stays closed.
    bool waitForGateKeypad() {
        for (int i = 0; i < 200; ++i) {
            json key = get("@doc.parentalGate.key0");
            if (key.contains("error")) return false;
            if (key["alpha"].get<double>() == 1) return true;
            tick();
        }
        return false;
    }

    simtest::SimDriver& driver() { return driver_; }

    // A scattered finger that the levels' courses press with, where set (support/finger.h).
    Finger* finger = nullptr;

private:
    static std::string num(double v) { return std::to_string(v); }
    simtest::SimDriver driver_;
};

}  // namespace shelltest
