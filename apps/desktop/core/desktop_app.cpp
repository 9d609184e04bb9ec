/*
 * Runs the game in an SDL window, from the command line to the process's exit status. Start-up
 * overlaps slow work: the art's description is read while SDL starts, and the first screen's
 * pictures are decoded while the window opens. The runtime therefore exists before there is a
 * renderer and draws through a forwarding slot until one is attached. After that a single loop
 * handles events, advances the game in fixed ticks and draws when something has changed. Scripted
 * clicks, a screenshot and a benchmark hang off the same loop and are timed from the first frame.
 */
#include "desktop_app.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/image.h"
#include "engine/library_io.h"
#include "engine/recording.h"
#include "engine/runtime.h"
#include "frame_log.h"
#include "install_notice.h"
#include "launch.h"
#include "mixer_audio.h"
#include "options.h"
#include "sdl_renderer.h"
#include "sdl_services.h"
#include "stage_view.h"
#include "x11_errors.h"

#ifndef QUOBY_VERSION
#define QUOBY_VERSION "0"
#endif

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds on the steady clock, which a change of the system time does not move; pacing and
// the start-up figures both rely on that.
double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// After a stall (a dialog, a dragged window) time catches up by this many ticks at most, so the
// game never races to make up for it.
constexpr int kMaxCatchUpTicks = 4;
// Frame pacing when the renderer has no vsync.
constexpr double kFrameMs = 1000.0 / 60;

bool fileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Running totals and worst cases in milliseconds. The means are worked out only when loop() ends,
// and only if a frame was counted, so there is no division by zero.
struct Stats {
    long frames = 0;
    double drawTotal = 0, drawMax = 0, presentTotal = 0, presentMax = 0;
    void add(double draw, double present) {
        ++frames;
        drawTotal += draw;
        drawMax = std::max(drawMax, draw);
        presentTotal += present;
        presentMax = std::max(presentMax, present);
    }
};

// The runtime is made before the window, so that the art's pictures can be decoded while the
// window opens; its renderer is this slot until the real one exists.
class RendererSlot : public eng::Renderer {
public:
    // Keeps the address of the list, not a copy, so the vector must stay where it is for as long
    // as a renderer may still be attached. The other calls are simply dropped while there is no
    // target.
    void setAtlases(const std::vector<eng::Image>& atlases) override {
        atlases_ = &atlases;
        if (target_) target_->setAtlases(atlases);
    }
    void keepResident(const std::vector<bool>& wanted) override {
        if (target_) target_->keepResident(wanted);
    }
    void keepHandy(const std::vector<bool>& handy) override {
        if (target_) target_->keepHandy(handy);
    }
    void drawFrame(const std::vector<eng::DrawCommand>& commands, uint32_t clearColor) override {
        if (target_) target_->drawFrame(commands, clearColor);
    }
    // Replays the atlas list that arrived before the renderer existed; without this the renderer
    // would never hear of the art set during launch.
    void attach(eng::Renderer* target) {
        target_ = target;
        if (target_ && atlases_) target_->setAtlases(*atlases_);
    }

private:
    eng::Renderer* target_ = nullptr;
    const std::vector<eng::Image>* atlases_ = nullptr;
};

// Owns the window, the renderers, the audio and the runtime for one run. start() must return 0
// before loop() is called. Two flags ask for a frame: dirty_ means the game may have changed and
// is ignored while its ticks stand still, whereas windowWantsFrame_ is honoured even then. Both
// are cleared only once a frame has really been presented.
class Game {
public:
    Game(Options options, Clock::time_point started) : opt_(std::move(options)), started_(started) {}
    ~Game();
    int start(const char* argv0);
    int loop();

private:
    void verbose(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));
    bool openRenderer(std::string& error);
    void updateMapping();
    eng::Point toStage(double windowX, double windowY) const;
    bool onStage(eng::Point p) const;
    void handle(const SDL_Event& e);
    void setActive(bool active);
    void draw(bool screenshotDue);
    void writeScreenshot();
    void injectClick(const ScriptedClick& c);
    void reportErrors();
    void runBench();
    void writeScene(const std::vector<SceneQuad>& quads) const;

    Options opt_;
    Clock::time_point started_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    bool vsync_ = false;
    std::unique_ptr<StageRenderer> renderer_;
    std::unique_ptr<AtlasLoader> atlasLoader_;   // decodes from the runtime's library's files
    RendererSlot slot_;
    std::unique_ptr<MixerAudio> mixer_;
    std::unique_ptr<eng::RecordingAudio> silent_;
    SdlBrowser browser_;
    SdlDialogs dialogs_;
    SdlSystemInfo system_;
    std::unique_ptr<SdlApp> app_;
    DesktopNetwork network_;
    std::unique_ptr<eng::Runtime> runtime_;
    std::unique_ptr<game::GameView> view_;

    StageMapping mapping_;
    int drawW_ = 0, drawH_ = 0, winW_ = 0, winH_ = 0;
    bool running_ = true, dirty_ = true, active_ = true;
    bool windowWantsFrame_ = false;   // exposed or resized: drawn even while the game stands still
    bool firstFrameDrawn_ = false;
    long long firstFrameGameMs_ = 0;
    size_t nextClick_ = 0;
    Stats stats_;
    // Bench figures (--bench-frames): each frame's work and gap, the first present's time.
    FrameLog frameLog_;
    Clock::time_point busyFrom_, firstPresent_, lastPresent_;
    std::vector<int> firstAtlases_;   // the first screen's own
    bool holding_ = false;            // frames left undrawn while an atlas they need decodes
    Clock::time_point holdingSince_;
    std::set<std::string> reported_;
    bool dialogOpen_ = false;
    bool toldLeftOutArt_ = false;
};

void Game::verbose(const char* fmt, ...) const {
    if (!opt_.verbose) return;
    va_list args;
    va_start(args, fmt);
    std::fputs("quoby: ", stderr);
    std::vfprintf(stderr, fmt, args);
    std::fputc('\n', stderr);
    va_end(args);
}

// The order follows who points at whom. The renderer lets go of the loader before the loader dies,
// and the loader goes before the runtime whose library it refers to. The runtime goes before the
// renderer, mixer and app object it was given pointers to, and SDL's own renderer and window come
// last. Each step copes with a member that was never made, since start() can return early at many
// points.
Game::~Game() {
    dialogs_.cancel();   // an open dialog goes with the game
    view_.reset();
    if (renderer_) renderer_->setLoader(nullptr);
    atlasLoader_.reset();
    runtime_.reset();
    renderer_.reset();
    mixer_.reset();
    app_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

// Tries an accelerated renderer with vsync, then one without, then software. Being created is not
// enough: the renderer must also report itself as accelerated and be accepted by
// makeGeometryRenderer. vsync_ records what was really granted, because loop() paces frames itself
// when it is false.
bool Game::openRenderer(std::string& error) {
    if (!opt_.softwareRenderer) {
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info{};
        if (sdlRenderer_ && SDL_GetRendererInfo(sdlRenderer_, &info) == 0 &&
            (info.flags & SDL_RENDERER_ACCELERATED)) {
            std::string why;
            renderer_ = makeGeometryRenderer(sdlRenderer_, why);
            if (renderer_) {
                vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
                verbose("renderer: %s (accelerated%s)", info.name, vsync_ ? ", vsync" : "");
                return true;
            }
            verbose("renderer %s unusable (%s); drawing in software", info.name, why.c_str());
        } else {
            verbose("no accelerated renderer (SDL: %s); drawing in software", SDL_GetError());
        }
        // SDL allows one renderer per window, so the rejected one must go before the software one
        // can be created.
        if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
        sdlRenderer_ = nullptr;
    }
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        error = std::string("cannot draw into the window (SDL: ") + SDL_GetError() + ")";
        return false;
    }
    renderer_ = makeSoftwareRenderer(sdlRenderer_, error);
    vsync_ = false;
    verbose("renderer: software");
    return renderer_ != nullptr;
}

// Returns 0 when the window is up and loop() may run, otherwise 1 with the reason already on
// standard error. Whatever was made before a failure is left to the destructor.
int Game::start(const char* argv0) {
    if (opt_.assetDir.empty()) opt_.assetDir = app::defaultAssetDir(argv0);

    // A missing library is said plainly before any window appears.
    std::string library = opt_.assetDir + "/art/" + eng::kLibraryFile;
    if (!fileExists(library)) {
        std::fprintf(stderr, "quoby: missing %s (the baked art; build the quoby_assets target or pass --assets DIR)\n",
                     library.c_str());
        showNotice(cannotStartNotice(library + " is missing."));
        return 1;
    }

    // The art's description is read and checked while SDL starts.
    auto description = std::async(std::launch::async, [dir = opt_.assetDir + "/art"] {
        std::pair<std::shared_ptr<eng::Library>, std::string> out;
        out.first = readArtDescription(dir, out.second);
        return out;
    });

    SDL_SetHint(SDL_HINT_APP_NAME, "Quoby's Supper");
    // Touches reach us as SDL's mouse events from the first finger (SDL_TOUCH_MOUSEID): one
    // press per tap, whatever the system also reports.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // The click that brings the window to the front also counts as a click in the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A full-screen window stays up when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || SDL_GetNumVideoDisplays() < 1) {
        std::fprintf(stderr, "quoby: no display found (SDL: %s); play the web build instead: scripts/play-web.sh\n",
                     SDL_GetError());
        return 1;
    }
    // SDL falls back to drawing nowhere when there is no screen; that is no place to play, unless
    // someone asked for it by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string drv = driver ? driver : "";
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    // For example, "dummy" picked by SDL itself ends here, while SDL_VIDEODRIVER=dummy makes the
    // two names equal and the run goes on.
    if ((drv == "offscreen" || drv == "dummy") && !(wanted && drv == wanted)) {
        std::fprintf(stderr,
                     "quoby: no display found (SDL: only the %s driver); play the web build instead: "
                     "scripts/play-web.sh\n",
                     drv.c_str());
        return 1;
    }
    keepGoingOnXErrors();
    verbose("video: %s after %.0f ms", drv.c_str(), msSince(started_));

    eng::AudioDevice* audio = nullptr;
    if (!opt_.mute) {
        std::string why;
        // A failure to open the sound is not fatal: the reason is printed and the silent device
        // below takes over, so the runtime is given an audio device either way.
        mixer_ = MixerAudio::open(opt_.assetDir, why);
        if (mixer_) {
            verbose("audio: %s, after %.0f ms", mixer_->describe().c_str(), msSince(started_));
            mixer_->holdAhead(true);   // until the first frame is up
            audio = mixer_.get();
        } else {
            std::fprintf(stderr, "quoby: %s; playing without sound\n", why.c_str());
        }
    }
    if (!audio) {
        // Keeps the game's sound timing (channels end when their sound would have) without a device.
        silent_ = std::make_unique<eng::RecordingAudio>(opt_.assetDir);
        audio = silent_.get();
    }

    app_ = std::make_unique<SdlApp>();
    eng::Platform platform;
    platform.renderer = &slot_;
    platform.audio = audio;
    platform.browser = &browser_;
    platform.dialogs = &dialogs_;
    platform.system = &system_;
    platform.app = app_.get();
    platform.network = &network_;
    // The platform holds plain pointers to members of this object, so they must outlive the
    // runtime. The seed differs between runs, which matters when comparing scripted ones.
    runtime_ = std::make_unique<eng::Runtime>(platform, std::random_device{}());

    // The game starts on the art's description; the pictures are decoded beside the window's
    // opening, which takes about as long.
    std::string error;
    app::LaunchOptions lo;
    lo.assetDir = opt_.assetDir;
    lo.documentClass = opt_.documentClass;
    lo.deferAtlases = true;
    // get() may be called only once, and waits if the read is still going. When it yields no
    // library, launch is skipped and the read's own reason is what gets reported.
    std::tie(lo.library, error) = description.get();
    if (lo.library) view_ = app::launch(*runtime_, lo, error);
    if (!view_) {
        std::fprintf(stderr, "quoby: %s\n", error.c_str());
        showNotice(cannotStartNotice(error));
        return 1;
    }
    verbose("game started after %.0f ms", msSince(started_));
    // The first screen's own pictures are decoded beside the window's opening, the largest first
    // and nothing else before them; those of the screens that may come next after the first frame.
    atlasLoader_ = std::make_unique<AtlasLoader>(opt_.assetDir + "/art", runtime_->library());
    // One flag per atlas, filled in by walking the objects now on the stage. If the runtime offers
    // no atlas use, the list stays empty and nothing is asked for ahead of time.
    eng::AtlasSet shown(runtime_->library().atlases.size(), false);
    if (runtime_->atlasUse()) runtime_->atlasUse()->addObject(runtime_->stage(), shown);
    firstAtlases_ = eng::atlasIndices(shown);
    std::vector<int> bySize = firstAtlases_;
    auto pixels = [&](int i) {
        // Size is judged by area: a 1024 by 1024 atlas has 1048576 pixels and is queued before a
        // 512 by 512 one with 262144. Equal areas keep their order from firstAtlases_.
        const eng::Image& a = runtime_->library().atlases[static_cast<size_t>(i)];
        return static_cast<long>(a.width) * a.height;
    };
    std::stable_sort(bySize.begin(), bySize.end(), [&](int a, int b) { return pixels(a) > pixels(b); });
    for (int i : bySize) atlasLoader_->want(i, true);

    // The usable bounds leave out panels and docks; the full display is the fallback when they
    // cannot be had. A width given in the options replaces both computed measures.
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    Size size = initialWindowSize(usable.w, usable.h);
    if (opt_.windowWidth > 0) size = {opt_.windowWidth, opt_.windowHeight};
    // The window stays hidden until the renderer is attached, so no empty window shows while that
    // is set up.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opt_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Quoby's Supper", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                               size.height, flags);
    bool opened = window_ != nullptr;
    if (!opened)
        error = std::string("cannot open a window (SDL: ") + SDL_GetError() +
                "); play the web build instead: scripts/play-web.sh";
    if (opened) {
        SDL_SetWindowMinimumSize(window_, 200, 120);
        opened = openRenderer(error);
    }
    if (!opened) {
        std::fprintf(stderr, "quoby: %s\n", error.c_str());
        return 1;
    }
    verbose("window and renderer ready after %.0f ms", msSince(started_));
    app_->setWindow(window_);
    dialogs_.setWindow(window_);
    // On Linux this path names the running program itself, and run() acts as a dialog process when
    // its first argument is --dialog-process.
    dialogs_.setHelper("/proc/self/exe");
    system_.setWindow(window_);
    // The loader is handed over before attach(), which passes the atlas list on at once, so the
    // renderer already has its source of pictures by then.
    renderer_->setLoader(atlasLoader_.get());
    slot_.attach(renderer_.get());
    reportErrors();
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    updateMapping();
    return 0;
}

// Gathers the messages of the mixer and the renderer. The set remembers each line printed, so a
// fault that comes back every frame is told once.
void Game::reportErrors() {
    std::vector<std::string> lines;
    if (mixer_)
        for (auto& l : mixer_->takeErrors()) lines.push_back(l);
    std::vector<std::string> art;
    if (renderer_) art = renderer_->takeErrors();
    lines.insert(lines.end(), art.begin(), art.end());
    for (auto& l : lines)
        if (reported_.insert(l).second) std::fprintf(stderr, "quoby: %s\n", l.c_str());
    // The first picture left out is shown once, in a box beside the game (it plays on); the
    // others only on standard error.
    if (!art.empty() && !toldLeftOutArt_) {
        toldLeftOutArt_ = true;
        Notice n = leftOutArtNotice(art.front());
        dialogs_.showChoice(n.title, n.body, {"OK"}, nullptr);
    }
}

// Window sizes are in points and the output size in pixels, and the two differ on a high-density
// display: 800 points over 1600 pixels gives a ratio of 2. A zero width falls back to 1 rather
// than dividing by it. draw() calls this each time, so a new scale mode shows on the next frame.
void Game::updateMapping() {
    SDL_GetWindowSize(window_, &winW_, &winH_);
    if (SDL_GetRendererOutputSize(sdlRenderer_, &drawW_, &drawH_) != 0) {
        drawW_ = winW_;
        drawH_ = winH_;
    }
    double ratio = winW_ > 0 ? static_cast<double>(drawW_) / winW_ : 1;
    mapping_ = mapStage(app_->scaleMode(), drawW_, drawH_, ratio);
    renderer_->setMapping(mapping_, drawW_, drawH_);
}

// Goes from window points to output pixels and then to the stage. With 800 points over 1600
// pixels, a press at x = 100 becomes pixel 200 before the mapping is undone. The axes are scaled
// separately.
eng::Point Game::toStage(double windowX, double windowY) const {
    double rx = winW_ > 0 ? static_cast<double>(drawW_) / winW_ : 1;
    double ry = winH_ > 0 ? static_cast<double>(drawH_) / winH_ : 1;
    return mapping_.toStage({windowX * rx, windowY * ry});
}

bool Game::onStage(eng::Point p) const {
    // The far edges are excluded, so a point exactly at the stage's width or height is already
    // outside.
    return p.x >= 0 && p.y >= 0 && p.x < eng::Runtime::kStageWidth && p.y < eng::Runtime::kStageHeight;
}

void Game::setActive(bool active) {
    // One change can arrive as several events, such as a lost focus followed by a minimise. This
    // test lets the runtime hear of each change just once.
    if (active == active_) return;
    active_ = active;
    verbose("%s", active ? "activated" : "deactivated");
    if (active) runtime_->activate();
    else runtime_->deactivate();
    dirty_ = true;
}

void Game::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // The runtime is told before running_ falls, as loop() handles no further events after
        // that.
        runtime_->exiting();
        running_ = false;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            runtime_->exiting();
            running_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: setActive(false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: setActive(true); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            updateMapping();   // the next press already lands by the new size
            windowWantsFrame_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED: windowWantsFrame_ = true; break;
        default: break;
        }
        break;
    case SDL_APP_DIDENTERBACKGROUND: setActive(false); break;
    case SDL_APP_DIDENTERFOREGROUND: setActive(true); break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The textures went with the device; the pictures wanted are decoded again.
        renderer_->setAtlases(runtime_->library().atlases);
        dirty_ = true;
        break;
    case SDL_KEYDOWN: {
        // A held key repeats its event; without this, holding F11 would flip the window in and out
        // of full screen.
        if (e.key.repeat) break;
        SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
            app_->toggleFullScreen();
        } else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
            runtime_->keyDown(eng::Key::Back);
        } else if (k == SDLK_F9 || k == SDLK_AC_HOME) {
            runtime_->keyDown(eng::Key::Home);
        }
        dirty_ = true;
        break;
    }
    case SDL_MOUSEMOTION: {
        eng::Point p = toStage(e.motion.x, e.motion.y);
        // The kind of pointer is set before the move is passed on, so the runtime knows it is
        // dealing with a finger while it handles the event. Presses and releases below do the
        // same.
        runtime_->setTouchInput(e.motion.which == SDL_TOUCH_MOUSEID);
        runtime_->pointerMove(p.x, p.y);
        dirty_ = true;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) break;
        eng::Point p = toStage(e.button.x, e.button.y);
        runtime_->setTouchInput(e.button.which == SDL_TOUCH_MOUSEID);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            if (!onStage(p)) break;   // a press on the letterbox bars is no press on the game
            runtime_->pointerDown(p.x, p.y);
            auto t = runtime_->lastTarget();
            verbose("pointer down at stage (%.1f, %.1f) on %s", p.x, p.y, t ? t->name.c_str() : "nothing");
        } else {
            // Unlike a press, a release is passed on wherever it lands, so a drag that began on
            // the stage still ends when the button comes up over the bars.
            runtime_->pointerUp(p.x, p.y);
        }
        dirty_ = true;
        break;
    }
    default: break;
    }
}

// The reverse of toStage: with 1600 pixels over 800 points, pixel 200 becomes window point 100,
// cut down to a whole number. The motion goes first, so the pointer is in place before the press.
// The device field stays zero, so these count as mouse events, not touches, and they are handled
// at the next poll of the queue.
void Game::injectClick(const ScriptedClick& c) {
    // From stage to window points, then through SDL's queue like any real click.
    eng::Point px = mapping_.toPixels({c.x, c.y});
    double rx = drawW_ > 0 ? static_cast<double>(winW_) / drawW_ : 1;
    double ry = drawH_ > 0 ? static_cast<double>(winH_) / drawH_ : 1;
    int wx = static_cast<int>(px.x * rx), wy = static_cast<int>(px.y * ry);
    Uint32 id = SDL_GetWindowID(window_);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = wx;
    e.motion.y = wy;
    SDL_PushEvent(&e);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event b{};
        b.type = type;
        b.button.windowID = id;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        b.button.clicks = 1;
        b.button.x = wx;
        b.button.y = wy;
        SDL_PushEvent(&b);
    }
    verbose("scripted click at stage (%.1f, %.1f) = window (%d, %d), screen '%s'", c.x, c.y, wx, wy,
            view_->screenName().c_str());
}

void Game::writeScreenshot() {
    eng::Image img(drawW_, drawH_);
    if (SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), drawW_ * 4) != 0) {
        std::fprintf(stderr, "quoby: cannot read the frame (SDL: %s)\n", SDL_GetError());
        return;
    }
    // Every fourth byte from the third on is alpha in this byte order. Forcing it to 255 makes the
    // saved picture opaque whatever blending left in the frame.
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    std::string error;
    if (!eng::writePng(opt_.screenshotFile, img, error)) std::fprintf(stderr, "quoby: %s\n", error.c_str());
    else
        verbose("screenshot %s (%d x %d), screen '%s'", opt_.screenshotFile.c_str(), drawW_, drawH_,
                view_->screenName().c_str());
}

// Draws and presents one frame, or returns without presenting if the renderer held it back. In
// that case dirty_ and windowWantsFrame_ stay as they were, so the loop tries again shortly.
void Game::draw(bool screenshotDue) {
    updateMapping();
    // A frame whose art is still being decoded is left undrawn for a while (the window keeps the
    // last one, the game goes on); never the first one, one read back, or for long.
    constexpr double kMaxHoldMs = 1000;
    renderer_->allowHolding(firstFrameDrawn_ && !screenshotDue && !(holding_ && msSince(holdingSince_) > kMaxHoldMs));
    auto t0 = Clock::now();
    runtime_->present(0xffffffff);
    if (renderer_->held()) {
        // Only the first held attempt sets the time, so retries add up to one wait. At 1001 ms
        // after it holding is forbidden and the frame is drawn; the next hold starts counting
        // afresh.
        if (!holding_) holdingSince_ = t0;
        holding_ = true;
        return;
    }
    holding_ = false;
    double drawMs = msSince(t0);
    // The pixels are read before presenting, since SDL does not promise what the back buffer holds
    // afterwards.
    if (screenshotDue) writeScreenshot();
    auto t1 = Clock::now();
    SDL_RenderPresent(sdlRenderer_);
    double presentMs = msSince(t1);
    dirty_ = windowWantsFrame_ = false;
    auto presented = Clock::now();
    // The first frame is left out here and in stats_, because its start-up work would swamp the
    // ordinary figures.
    if (opt_.benchFrames > 0 && firstFrameDrawn_)
        frameLog_.add(std::chrono::duration<double, std::milli>(presented - firstPresent_).count(),
                      std::chrono::duration<double, std::milli>(presented - busyFrom_).count(),
                      std::chrono::duration<double, std::milli>(presented - lastPresent_).count(), view_->screenName());
    lastPresent_ = presented;
    if (!firstFrameDrawn_) {
        firstPresent_ = presented;
        firstFrameDrawn_ = true;
        if (mixer_) mixer_->holdAhead(false);
        // Game time at the first frame is the zero point for scripted clicks, the screenshot and
        // the bench.
        firstFrameGameMs_ = runtime_->timeMs();
        verbose("first frame after %.0f ms (%s, %d x %d pixels; %.0f ms drawing, %.0f ms of it making textures, "
                "%.0f ms presenting)",
                msSince(started_), renderer_->kind(), drawW_, drawH_, drawMs, renderer_->uploadMs(), presentMs);
    } else {
        stats_.add(drawMs, presentMs);
    }
}

// Frames drawn back to back on what is up, one tick each, each one's drawing and presenting timed;
// the last one's quads go to the scene file for the raw SDL2 loop to draw the same.
void Game::runBench() {
    std::vector<double> times;
    std::vector<SceneQuad> scene;
    // Holding is switched off so that each pass through the loop draws and presents a real frame.
    renderer_->allowHolding(false);
    for (int i = 0; i < opt_.benchFrames && running_; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        runtime_->advance(eng::Runtime::kTickMs);
        // Recording is switched on for the last frame alone. If the window is closed before that,
        // the scene stays empty and the report counts no quads.
        if (i + 1 == opt_.benchFrames) renderer_->recordScene(&scene);
        // The timer starts after the events and the tick, so the figures cover mapping, drawing
        // and presenting only. With vsync, waiting for the display can be part of them.
        auto t0 = Clock::now();
        updateMapping();
        runtime_->present(0xffffffff);
        SDL_RenderPresent(sdlRenderer_);
        times.push_back(msSince(t0));
    }
    auto sinceEpoch = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
    };
    std::string atlases;
    for (int i : firstAtlases_) atlases += " " + std::to_string(i);
    std::printf("bench: first present at %.3f ms (%.1f ms after the program's start), atlases%s\n",
                sinceEpoch(firstPresent_), std::chrono::duration<double, std::milli>(firstPresent_ - started_).count(),
                atlases.c_str());
    frameLog_.reportScreenChanges(stdout);
    std::printf("bench: %zu frames of %zu quads on '%s': draw+present median %.2f ms, p95 %.2f ms\n", times.size(),
                scene.size(), view_->screenName().c_str(), percentile(times, 0.5), percentile(times, 0.95));
    std::fflush(stdout);
    if (!opt_.benchScene.empty()) writeScene(scene);
}

void Game::writeScene(const std::vector<SceneQuad>& quads) const {
    std::FILE* f = std::fopen(opt_.benchScene.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "quoby: cannot write %s\n", opt_.benchScene.c_str());
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdlRenderer_, &info);
    std::fprintf(f, "window %d %d\ndriver %s\nclear 255 255 255\n", winW_, winH_, info.name ? info.name : "");
    // The set lists each atlas once, in rising order, however many quads use it. The quads
    // themselves keep their recorded order.
    std::set<int> used;
    for (const SceneQuad& q : quads) used.insert(q.atlas);
    for (int i : used) std::fprintf(f, "atlas %d %s/art/%s\n", i, opt_.assetDir.c_str(), eng::atlasFileName(i).c_str());
    for (const SceneQuad& q : quads) {
        std::fprintf(f, "quad %d", q.atlas);
        // Each corner gives x, y, u, v, so a line holds the atlas, sixteen coordinates and four
        // colour values. The finer precision is for u and v, where one pixel of a 4096-wide atlas
        // is only about 0.000244.
        for (int k = 0; k < 4; ++k) std::fprintf(f, " %.2f %.2f %.6f %.6f", q.x[k], q.y[k], q.u[k], q.v[k]);
        std::fprintf(f, " %d %d %d %d\n", q.r, q.g, q.b, q.a);
    }
    std::fclose(f);
}

// Each pass sleeps if it can, empties the event queue, pays off the ticks owed, serves dialogs and
// scripted hooks, and then draws if a frame is called for. It ends on a close, on the game's own
// request, or after a screenshot or bench.
int Game::loop() {
    auto last = Clock::now();
    double owedMs = 0;
    auto lastFrame = Clock::now();
    while (running_) {
        SDL_Event e;
        // Read once per pass, so sleeping and drawing go by the same answer. If handling an event
        // changes it, dirty_ stays set and the next pass draws.
        bool still = runtime_->ticksStandStill();
        busyFrom_ = Clock::now();
        if (((!dirty_ || still) && !windowWantsFrame_) || holding_) {
            // Nothing to draw: sleep until the next tick is due or something happens; a moment
            // while a frame waits for its art.
            int waitMs = holding_ ? 2 : static_cast<int>(std::max(1.0, eng::Runtime::kTickMs - owedMs - msSince(last)));
            bool got = SDL_WaitEventTimeout(&e, waitMs);
            // Time spent asleep is not work, so the bench's busy figure starts again after the
            // wait.
            busyFrom_ = Clock::now();
            if (got) handle(e);
        }
        while (running_ && SDL_PollEvent(&e)) handle(e);
        if (!running_) break;

        auto now = Clock::now();
        owedMs += std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        // After a ten-second stall this leaves four ticks' worth, and the loop below advances the
        // game four times. The rest is dropped for good. In normal running the fraction under one
        // tick carries over to the next pass.
        owedMs = std::min(owedMs, static_cast<double>(kMaxCatchUpTicks * eng::Runtime::kTickMs));
        while (owedMs >= eng::Runtime::kTickMs) {
            // Ticks follow the runtime's frame rate; timers and tweens keep going when it stands still.
            runtime_->advance(eng::Runtime::kTickMs);
            owedMs -= eng::Runtime::kTickMs;
            dirty_ = true;
        }
        if (dialogs_.pending()) {
            if (!dialogOpen_) verbose("showing a dialog");
            dialogs_.runPending();
            dialogOpen_ = dialogs_.pending();
            dirty_ = true;
        }
        if (app_->exitRequested()) {
            verbose("the game asked to exit");
            break;
        }
        reportErrors();

        bool shotDue = false;
        if (firstFrameDrawn_) {
            // Game time, not wall time: a loaded machine shifts both hooks with the game.
            long long sinceFirst = runtime_->timeMs() - firstFrameGameMs_;
            // Several clicks that have come due go out in one pass. The list is walked in order,
            // so a click waits for those before it even if its own time is earlier.
            while (nextClick_ < opt_.clicks.size() && sinceFirst >= opt_.clicks[nextClick_].atMs)
                injectClick(opt_.clicks[nextClick_++]);
            // A negative setting means no screenshot was asked for.
            shotDue = opt_.screenshotAfterMs >= 0 && sinceFirst >= opt_.screenshotAfterMs;
            if (opt_.benchFrames > 0 && sinceFirst >= opt_.benchAtMs) {
                runBench();
                break;
            }
        }
        // In the background (frame rate near zero) nothing is drawn but what the window asks for.
        if ((dirty_ && (!still || !firstFrameDrawn_)) || windowWantsFrame_ || shotDue) {
            if (!vsync_) {
                // If 10 ms have gone since the last frame, about 6.67 remain and the delay is cut
                // to 6. The start of the busy time moves by the same amount, so pacing does not
                // count as work.
                double wait = kFrameMs - msSince(lastFrame);
                if (wait > 1) {
                    SDL_Delay(static_cast<Uint32>(wait));
                    busyFrom_ += std::chrono::milliseconds(static_cast<int>(wait));
                }
            }
            lastFrame = Clock::now();
            draw(shotDue);
            if (shotDue) break;
        }
    }
    if (stats_.frames > 0)
        verbose("%ld frames: building and drawing %.2f ms mean, %.2f ms max; presenting %.2f ms mean, %.2f ms max",
                stats_.frames, stats_.drawTotal / stats_.frames, stats_.drawMax, stats_.presentTotal / stats_.frames,
                stats_.presentMax);
    return 0;
}

}  // namespace

int run(int argc, char** argv) {
    // Checked before the options are parsed, so a dialog process never starts SDL's video or the
    // game through this function.
    if (argc > 1 && std::string(argv[1]) == "--dialog-process") return runDialogProcess(argc, argv);
    auto started = Clock::now();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = parseArgs(args, error);
    if (!options) {
        std::fprintf(stderr, "quoby: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("quoby %s\n", QUOBY_VERSION);
        return 0;
    }
    Game game(*options, started);
    // A status other than 0 means start() has already said why. On both returns the game object's
    // destructor shuts everything down. Bad arguments return 2, which tells them apart from a
    // failed start.
    if (int status = game.start(argc > 0 ? argv[0] : nullptr)) return status;
    return game.loop();
}

}  // namespace desktop
