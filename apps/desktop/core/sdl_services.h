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

// A dialog is shown by a helper process of our own (the game's executable started with
// --dialog-process) so that the game's window stays alive while it is open: closing the window or
// SIGTERM ends the game at once and takes the dialog with it. The box opens centred on the game's
// window. Where no helper can be started, SDL's message box is shown here and blocks.
class SdlDialogs : public eng::DialogService {
public:
    ~SdlDialogs() override;
    void setWindow(SDL_Window* window) { window_ = window; }
    // The game's own executable, which shows a box when started with --dialog-process. Without
    // it, boxes are shown here.
    void setHelper(std::string program) { helperProgram_ = std::move(program); }
    void showChoice(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                    std::function<void(int)> answer) override;
    // Starts the next waiting dialog, or delivers the answer of the open one when it has come.
    void runPending();
    bool pending() const { return !queue_.empty() || helper_ > 0; }
    // Closes an open dialog without an answer (the game is ending).
    void cancel();

private:
    struct Request {
        std::string title, message;
        std::vector<std::string> buttons;
        std::function<void(int)> answer;
    };
    bool startHelper(const Request& req);
    int showHere(const Request& req);
    SDL_Window* window_ = nullptr;
    std::string helperProgram_;
    std::vector<Request> queue_;
    Request open_;
    int helper_ = -1;   // pid of the helper showing `open_`
    int fromHelper_ = -1;
    std::string answerText_;
};

// The helper's side: shows one box centred on the point given and prints the button chosen.
// argv: --dialog-process GAME_PID CX CY TITLE MESSAGE BUTTON...
int runDialogProcess(int argc, char** argv);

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
