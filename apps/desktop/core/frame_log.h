// Frame times through a run, for the bench hooks: how long each frame took, the gap since the one
// before, and the longest of both around each change of screen. No SDL.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace desktop {

class FrameLog {
public:
    // A frame drawn `atMs` ms of wall time into the run, `busyMs` of work (events, ticks, drawing,
    // presenting), `gapMs` since the previous frame was presented, on `screen`.
    void add(double atMs, double busyMs, double gapMs, const std::string& screen);
    // One line per change of screen: the longest frame and gap from a second before to two after.
    void reportScreenChanges(std::FILE* out) const;

    struct Change {
        double atMs;
        std::string from, to;
        double longestBusyMs, longestGapMs;
    };
    std::vector<Change> screenChanges() const;

private:
    struct Frame {
        double atMs, busyMs, gapMs;
    };
    std::vector<Frame> frames_;
    std::vector<Change> changes_;
    std::string screen_;
};

// The median (0.5) or another fraction of sorted `values`; 0 for none.
double percentile(std::vector<double> values, double fraction);

}  // namespace desktop
