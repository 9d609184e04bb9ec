// The grown-up's gate before every link that leaves the game: three numbers written as words
// (a child who cannot read yet cannot do it; a parent does it at once) to tap on a keypad, in the
// system's language, and a way back. Only a right answer opens the link.
//
// Against a child who taps and taps: the keypad takes a try only once the gate has been left
// alone for a moment (a grown-up reads the words first), when it comes up and after a wrong answer,
// which also brings a new question; each tap on the gate while it is closed starts the moment
// again. Three wrong answers in a row close the gate back to the game. The way back always works.
#pragma once

#include <array>
#include <random>
#include <string>

#include "engine/display.h"

namespace game {

class ParentalGate : public eng::Clip {
public:
    using eng::Clip::Clip;

    // Puts the gate up over everything with `address` behind it; while one is up, a second
    // request is ignored. Nothing happens for an empty address.
    static void ask(eng::Runtime& runtime, const std::string& address);

    // The numbers asked now, for the simulator's tests to read back from the words shown.
    const std::array<int, 3>& digits() const { return digits_; }

    // How long the gate must be left alone before the keypad opens: when it comes up, and after
    // a wrong answer. Game time.
    static constexpr long long kQuietToOpenMs = 1000;
    static constexpr long long kQuietAfterWrongMs = 2000;
    static constexpr int kWrongAnswersToClose = 3;

private:
    void setUp(const std::string& address);
    void onPress(const std::string& pressed);
    void newQuestion();
    void close();
    void showFrame(const std::string& child, int frame);
    void followPointer();
    // The keypad closed (greyed, taking no try) until the gate has been left alone for `quietMs`.
    void closeKeypad(long long quietMs);
    void openKeypadWhenDue();

    std::string address_;
    std::array<int, 3> digits_{};
    int entered_ = 0;
    bool wrong_ = false;
    int wrongInARow_ = 0;
    bool keypadOpen_ = false;
    long long quietMs_ = 0, lastTapMs_ = 0;
    bool chinese_ = false;
    std::minstd_rand rng_;
};

// Binds the gate's clip class.
void registerParentalGate(eng::Runtime& runtime);

}  // namespace game
