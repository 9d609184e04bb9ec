// How long the sounds may be decoded after an animation frame. When the game has already kept the
// page's thread busy since the last frame (a tap that changed the screen, then the new screen's
// first picture), decoding waits for the next animation frame: the two together would hold the
// display a frame longer on a slow phone. It never waits two frames running, so the sounds of a
// phone that is always that busy still come.
#pragma once

namespace web {

class SoundBudget {
public:
    static constexpr double kMs = 4;
    // More while a one-shot waits: a tap's effect a frame or two late rather than a long frame.
    static constexpr double kOneShotMs = 8;
    // Busier than one display refresh: decoding waits.
    static constexpr double kBusyMs = 16;

    // The game's time on the page's thread outside the frames (its input handlers).
    void spentOutside(double ms) { outside_ += ms; }

    // For a frame in which the game has spent `frameMs` so far: how long to decode after it; 0
    // for not at all in this frame.
    double next(double frameMs, bool oneShotWaits) {
        const double busy = outside_ + frameMs;
        outside_ = 0;
        if (busy >= kBusyMs && !waited_) {
            waited_ = true;
            return 0;
        }
        waited_ = false;
        return oneShotWaits ? kOneShotMs : kMs;
    }

private:
    double outside_ = 0;
    bool waited_ = false;
};

}  // namespace web
