/*
 * Collects per-frame timings and works out the worst frame and gap around each change of screen.
 * Changes are noted as frames arrive, but their maxima are computed on request from the whole
 * frame list, because the two seconds after a change are still to come when it is recorded.
 */
#include "frame_log.h"

#include <algorithm>

namespace desktop {

void FrameLog::add(double atMs, double busyMs, double gapMs, const std::string& screen) {
    if (!frames_.empty() && screen != screen_) changes_.push_back({atMs, screen_, screen, 0, 0});
    screen_ = screen;
    frames_.push_back({atMs, busyMs, gapMs});
}

std::vector<FrameLog::Change> FrameLog::screenChanges() const {
    std::vector<Change> out = changes_;
    for (Change& c : out)
        for (const Frame& f : frames_)
            if (f.atMs >= c.atMs - 1000 && f.atMs <= c.atMs + 2000) {
                c.longestBusyMs = std::max(c.longestBusyMs, f.busyMs);
                c.longestGapMs = std::max(c.longestGapMs, f.gapMs);
            }
    return out;
}

void FrameLog::reportScreenChanges(std::FILE* out) const {
    for (const Change& c : screenChanges())
        std::fprintf(out, "bench: screen %s -> %s at %.0f ms: longest frame %.1f ms, longest gap %.1f ms\n",
                     c.from.empty() ? "(none)" : c.from.c_str(), c.to.empty() ? "(none)" : c.to.c_str(), c.atMs,
                     c.longestBusyMs, c.longestGapMs);
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank, with no averaging: for four values and 0.5 this is 0.5 * 3 + 0.5 = 2, the
    // third smallest.
    auto at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

}  // namespace desktop
