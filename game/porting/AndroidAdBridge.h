// Android's ads: a banner at once and the pause-screen advertisement from a start date on (by the
// UTC calendar). Keeps no state between calls.
#pragma once

#include <string>

namespace game {

class PortingRun;

class AndroidAdBridge {
public:
    static AndroidAdBridge& getInstance();
    static AndroidAdBridge& in(PortingRun& run);
    // Fails with "AndroidAdBridge ins exists already" while the bridge exists.
    AndroidAdBridge();
    AndroidAdBridge(const AndroidAdBridge&) = delete;
    AndroidAdBridge& operator=(const AndroidAdBridge&) = delete;

    // Does nothing off Android; throws std::invalid_argument("非法日期") for a date out of range.
    void showAd(const std::string& position, int year = 2014, int month = 1, int date = 1, int width = 360,
                int height = 60, bool pauseScreen = true, bool debug = false);

    // 1 (bottom) for "bottom", "Bottom" and "BOTTOM"; 0 (top) for anything else.
    static int gravityOf(const std::string& position);

private:
    explicit AndroidAdBridge(PortingRun& run);
    PortingRun* run_;
};

}  // namespace game
