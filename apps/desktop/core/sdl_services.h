// The desktop's platform services on SDL: links, dialogs, what the system is, the application.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/platform.h"

struct SDL_Window;
struct SDL_Cursor;

namespace desktop {

// Only web addresses reach the system browser: a link is never a way to open files or run
// other handlers.
bool isWebAddress(const std::string& address);

class SdlBrowser : public eng::Browser {
public:
    bool openUrl(const std::string& address) override;
};

// SDL's message box blocks, so a request waits until the main loop is between ticks; the answer
// reaches the game after the box has closed.
class SdlDialogs : public eng::DialogService {
public:
    void setWindow(SDL_Window* window) { window_ = window; }
    void showChoice(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                    std::function<void(int)> answer) override;
    // Shows the waiting dialogs, one after another, and delivers their answers.
    void runPending();
    bool pending() const { return !queue_.empty(); }

private:
    struct Request {
        std::string title, message;
        std::vector<std::string> buttons;
        std::function<void(int)> answer;
    };
    SDL_Window* window_ = nullptr;
    std::vector<Request> queue_;
};

class SdlSystemInfo : public eng::SystemInfo {
public:
    void setWindow(SDL_Window* window) { window_ = window; }
    std::string systemString() const override;
    int screenWidth() const override;
    int screenHeight() const override;
    std::string language() const override;
    eng::Date localDate() const override;
    eng::Date utcDate() const override;

private:
    bool displayMode(int& w, int& h) const;
    SDL_Window* window_ = nullptr;
};

class SdlApp : public eng::AppControl {
public:
    SdlApp();
    ~SdlApp() override;
    void setWindow(SDL_Window* window) { window_ = window; }
    void requestExit() override { exitRequested_ = true; }
    void setSystemPointerVisible(bool visible) override;
    void setButtonCursor(bool hand) override;
    void setScaleMode(eng::ScaleMode mode) override { scaleMode_ = mode; }
    void setFullScreen(bool on) override;

    bool exitRequested() const { return exitRequested_; }
    eng::ScaleMode scaleMode() const { return scaleMode_; }
    bool fullScreen() const;
    void toggleFullScreen() { setFullScreen(!fullScreen()); }

private:
    SDL_Window* window_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
    SDL_Cursor* arrow_ = nullptr;
    bool exitRequested_ = false;
    // Until the game says otherwise the whole stage is shown.
    eng::ScaleMode scaleMode_ = eng::ScaleMode::ShowAll;
};

// Nothing on the desktop watches the network; the address is taken as reachable.
class DesktopNetwork : public eng::NetworkMonitor {
public:
    void watch(const std::string&, std::function<void(bool)>) override {}
    bool reachable() const override { return true; }
};

}  // namespace desktop
