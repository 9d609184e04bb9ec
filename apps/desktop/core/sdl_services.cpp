#include "sdl_services.h"

#include "link_check.h"
#include "x11_errors.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <cstdio>
#include <ctime>

extern char** environ;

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

namespace {

// Without a window manager there is no title bar: the question goes in the body as well.
std::string bodyOf(const std::string& title, const std::string& message) {
    std::string body = title;
    if (!message.empty() && message != title) body += (body.empty() ? "" : "\n\n") + message;
    return body;
}

int showBox(SDL_Window* parent, const std::string& title, const std::string& body,
            const std::vector<std::string>& buttons) {
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = 0;
        if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i + 1 == buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({flags, static_cast<int>(i), buttons[i].c_str()});
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = parent;
    box.title = title.c_str();
    box.message = body.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        std::fprintf(stderr, "quoby: cannot show a dialog (SDL: %s)\n", SDL_GetError());
        chosen = -1;
    }
    return chosen;
}

}  // namespace

SdlDialogs::~SdlDialogs() { cancel(); }

int SdlDialogs::showHere(const Request& req) {
    // SDL places a box over its parent by adding the parent's position twice where no window
    // manager has framed it; a box without a parent is centred on the display instead.
    int top = 0;
    SDL_Window* parent = window_ && SDL_GetWindowBordersSize(window_, &top, nullptr, nullptr, nullptr) == 0 ? window_ : nullptr;
    return showBox(parent, req.title, bodyOf(req.title, req.message), req.buttons);
}

bool SdlDialogs::startHelper(const Request& req) {
    if (helperProgram_.empty()) return false;
    int cx = 0, cy = 0;
    if (window_) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &w, &h);
        cx = x + w / 2;
        cy = y + h / 2;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    std::vector<std::string> args = {"quoby",
                                     "--dialog-process",
                                     std::to_string(getpid()),
                                     std::to_string(cx),
                                     std::to_string(cy),
                                     req.title,
                                     bodyOf(req.title, req.message)};
    args.insert(args.end(), req.buttons.begin(), req.buttons.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    // Its own process group: SDL may show the box from a child of the helper, and both must go.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, helperProgram_.c_str(), &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    helper_ = pid;
    fromHelper_ = fds[0];
    answerText_.clear();
    return true;
}

void SdlDialogs::runPending() {
    if (helper_ > 0) {
        char buf[64];
        for (;;) {
            ssize_t n = read(fromHelper_, buf, sizeof buf);
            if (n > 0) {
                answerText_.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;   // still open
            if (n < 0 && errno == EINTR) continue;
            break;   // the helper has answered and gone
        }
        close(fromHelper_);
        fromHelper_ = -1;
        int status = 0;
        waitpid(helper_, &status, 0);
        helper_ = -1;
        int chosen = -1;
        char* end = nullptr;
        long v = std::strtol(answerText_.c_str(), &end, 10);
        if (end != answerText_.c_str() && v >= 0 && v < static_cast<long>(open_.buttons.size())) chosen = static_cast<int>(v);
        Request done = std::move(open_);
        open_ = {};
        if (done.answer) done.answer(chosen);
        return;
    }
    while (!queue_.empty()) {
        Request req = std::move(queue_.front());
        queue_.erase(queue_.begin());
        if (startHelper(req)) {
            open_ = std::move(req);
            return;
        }
        int chosen = showHere(req);
        if (req.answer) req.answer(chosen);
    }
}

void SdlDialogs::cancel() {
    if (helper_ > 0) {
        kill(-helper_, SIGKILL);   // the helper's group holds nothing but the box
        waitpid(helper_, nullptr, 0);
        helper_ = -1;
    }
    if (fromHelper_ >= 0) close(fromHelper_);
    fromHelper_ = -1;
    queue_.clear();
    open_ = {};
}

namespace {

// The helper's group is the helper and the box SDL may fork off to show: both go together.
void endHelperGroup(int) { kill(0, SIGKILL); }

bool parsePid(const char* text, pid_t& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v <= 1) return false;
    out = static_cast<pid_t>(v);
    return true;
}

}  // namespace

int runDialogProcess(int argc, char** argv) {
    pid_t game = 0;
    if (argc < 7 || !parsePid(argv[2], game)) return 2;
    // However the game ends (a crash, SIGKILL, a lost X connection), the kernel tells the helper,
    // which takes its box along. The game may already be gone by the time this is set.
    std::signal(SIGHUP, endHelperGroup);
    prctl(PR_SET_PDEATHSIG, SIGHUP);
    if (getppid() != game) return 1;
    const int cx = std::atoi(argv[3]), cy = std::atoi(argv[4]);
    std::vector<std::string> buttons(argv + 7, argv + argc);
    SDL_Window* anchor = nullptr;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");   // a signal ends the helper at once
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        keepGoingOnXErrors();
        if (cx != 0 || cy != 0) {
            // SDL centres a box on its parent by adding the parent's place twice when no window
            // manager has framed it, as an unshown window never is: a hidden one-pixel anchor at
            // half the game window's centre puts the box over that centre.
            anchor = SDL_CreateWindow("", cx / 2, cy / 2, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
        }
    }
    int chosen = showBox(anchor, argv[5], argv[6], buttons);
    // An answer for a game that has gone meanwhile is nobody's.
    if (getppid() == game) {
        std::printf("%d\n", chosen);
        std::fflush(stdout);
    }
    if (anchor) SDL_DestroyWindow(anchor);
    SDL_Quit();
    return getppid() == game ? 0 : 1;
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
