// The grown-up's gate before every link that leaves the game: three numbers written as words
// (a child who cannot read yet cannot do it; a parent does it at once) to tap on a keypad, in the
// system's language, and a way back. Only a right answer opens the link.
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

private:
    void setUp(const std::string& address);
    void onPress(const std::string& pressed);
    void newQuestion();
    void close();
    void showFrame(const std::string& child, int frame);
    void followPointer();

    std::string address_;
    std::array<int, 3> digits_{};
    int entered_ = 0;
    bool wrong_ = false;
    bool chinese_ = false;
    std::minstd_rand rng_;
};

// Binds the gate's clip class.
void registerParentalGate(eng::Runtime& runtime);

}  // namespace game
