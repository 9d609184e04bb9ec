#include "sdl_services.h"

#include "link_check.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <cstdio>
#include <ctime>

namespace desktop {

bool isWebAddress(const std::string& address) { return app::isOpenableAddress(address, false); }

bool SdlBrowser::openUrl(const std::string& address) {
    if (!isWebAddress(address)) return false;
    // SDL hands the address to the system's opener as one argument; no shell sees it.
    return SDL_OpenURL(address.c_str()) == 0;
}

void SdlDialogs::showChoice(const std::string& title, const std::string& message,
                            const std::vector<std::string>& buttons, std::function<void(int)> answer) {
    queue_.push_back({title, message, buttons, std::move(answer)});
}

void SdlDialogs::runPending() {
    while (!queue_.empty()) {
        Request req = std::move(queue_.front());
        queue_.erase(queue_.begin());
        std::vector<SDL_MessageBoxButtonData> data;
        for (size_t i = 0; i < req.buttons.size(); ++i) {
            Uint32 flags = 0;
            if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (i + 1 == req.buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            data.push_back({flags, static_cast<int>(i), req.buttons[i].c_str()});
        }
        SDL_MessageBoxData box{};
        box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
        box.window = window_;
        box.title = req.title.c_str();
        // Without a window manager there is no title bar: the question goes in the body as well.
        std::string body = req.title;
        if (!req.message.empty() && req.message != req.title) body += (body.empty() ? "" : "\n\n") + req.message;
        box.message = body.c_str();
        box.numbuttons = static_cast<int>(data.size());
        box.buttons = data.data();
        int chosen = -1;
        if (SDL_ShowMessageBox(&box, &chosen) != 0) {
            std::fprintf(stderr, "quoby: cannot show a dialog (SDL: %s)\n", SDL_GetError());
            chosen = -1;
        }
        if (req.answer) req.answer(chosen);
    }
}

std::string SdlSystemInfo::systemString() const {
    std::string s = SDL_GetPlatform();
    struct utsname u {};
    // The host name stays out: it is the user's, and it could hold any word.
    if (uname(&u) == 0) s += std::string(" (") + u.sysname + " " + u.release + " " + u.machine + ")";
    return s;
}

bool SdlSystemInfo::displayMode(int& w, int& h) const {
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (display < 0) display = 0;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0) return false;
    w = mode.w;
    h = mode.h;
    return true;
}

int SdlSystemInfo::screenWidth() const {
    int w = 0, h = 0;
    return displayMode(w, h) ? w : 0;
}

int SdlSystemInfo::screenHeight() const {
    int w = 0, h = 0;
    return displayMode(w, h) ? h : 0;
}

std::string SdlSystemInfo::language() const {
    std::string lang = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            lang = locales[0].language;
            if (locales[0].country) lang += std::string("-") + locales[0].country;
        }
        SDL_free(locales);
    }
    return lang;
}

namespace {
eng::Date toDate(const std::tm& t) { return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday}; }
}  // namespace

eng::Date SdlSystemInfo::localDate() const {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return toDate(t);
}

eng::Date SdlSystemInfo::utcDate() const {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    return toDate(t);
}

SdlApp::SdlApp()
    : hand_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND)), arrow_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)) {}

SdlApp::~SdlApp() {
    if (hand_) SDL_FreeCursor(hand_);
    if (arrow_) SDL_FreeCursor(arrow_);
}

void SdlApp::setSystemPointerVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlApp::setButtonCursor(bool hand) {
    SDL_Cursor* c = hand ? hand_ : arrow_;
    if (c) SDL_SetCursor(c);
}

bool SdlApp::fullScreen() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlApp::setFullScreen(bool on) {
    if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace desktop
