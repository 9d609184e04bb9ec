// The game in a browser page. The page (shell/bridge.js) fetches the art into the in-memory file
// system, then calls quoby_boot; from then on it calls quoby_frame once per animation frame and
// forwards pointer, key, visibility and network events. Everything runs on the page's one thread.
#include <emscripten.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/integrity.h"
#include "engine/json.h"
#include "engine/library_io.h"
#include "engine/runtime.h"
#include "launch.h"
#include "sound_budget.h"
#include "stage_fit.h"
#include "web_platform.h"
#include "webgl_renderer.h"

EM_JS(void, qb_first_frame, (), { Module.quoby.firstFrame(); });
EM_JS(void, qb_screen_changed, (), { Module.quoby.screenChanged(); });

namespace {

// The numbers the page and the game exchange (shell/bridge.js holds the same, by the same names).
enum class BootResult : int { Running = 0, Failed = 1 };   // Failed: quoby_error() says why
enum class FrameResult : int { GoOn = 0, Exited = 1, NoGame = 2, ArtFailed = 3 };
enum class PointerKind : int { Down = 0, Up = 1, Move = 2 };
enum class FramePart : int { Ticks = 0, Drawing = 1, Decoding = 2 };   // where a frame's time went
constexpr int kFrameParts = 3;

struct Game {
    web::WebAudio audio;
    web::WebBrowser browser;
    web::WebDialogs dialogs;
    web::WebSystemInfo system;
    web::WebApp app;
    web::WebNetwork network;
    std::unique_ptr<web::WebGLRenderer> renderer;
    std::unique_ptr<eng::Runtime> runtime;
    std::unique_ptr<game::GameView> view;

    double cssWidth = 800, cssHeight = 480, dpr = 1;
    double lastMs = -1;          // real time the last tick was due; -1: start counting afresh
    bool firstFrameDrawn = false;
    // The picture changes only with a tick, a page event or art arriving: other animation frames
    // draw nothing, and the canvas keeps the last picture (the game ticks 25 times a second, the
    // display asks 60 or more; each drawn frame also costs the browser a buffer in flight).
    bool redraw = true;
    int drawnWidth = 0, drawnHeight = 0;
    game::ScreenKind screen = game::ScreenKind::None;   // the screen shown at the last frame
    bool stopped = false;

    // What the page's test hook reads.
    long long frames = 0, pointerDowns = 0, backKeys = 0;
    std::string lastTarget;
    double frameMsTotal = 0, frameMsMax = 0, frameMsMaxWithDecoding = 0;
    double lastFrameParts[kFrameParts] = {0, 0, 0};   // ms of the last frame by FramePart (drawing with uploads)
    web::SoundBudget soundBudget;
};

Game* g = nullptr;
std::string lastError;
std::shared_ptr<eng::Library> artRead;   // by quoby_read_art, for quoby_boot
std::string statusText;

// Ticks due are run at once, but never more than this many in one animation frame: after a long
// stall (a dialog, a hidden page) the game goes on where it was instead of racing to catch up.
constexpr int kMaxTicksPerFrame = 5;
// Sounds are decoded in the time after each frame (see SoundBudget).
void decodeSounds(double frameMs) {
    const double budget = g->soundBudget.next(frameMs, g->audio.oneShotWaits());
    if (budget > 0) g->audio.work(budget);
}

web::StageFit cssFit() { return web::StageFit::compute(g->app.scaleMode, g->cssWidth, g->cssHeight); }

const char* scaleModeName(eng::ScaleMode mode) {
    switch (mode) {
    case eng::ScaleMode::ExactFit: return "exactFit";
    case eng::ScaleMode::NoScale: return "noScale";
    case eng::ScaleMode::NoBorder: return "noBorder";
    case eng::ScaleMode::ShowAll: break;
    }
    return "showAll";
}

// One animation frame: the ticks due at `nowMs`, then a drawn frame.
FrameResult runFrame(double nowMs) {
    if (!g || g->stopped) return FrameResult::NoGame;
    const double began = emscripten_get_now();
    // While the screen lacks some of its art (still on its way), the game waits for it rather
    // than play on unseen.
    if (g->lastMs < 0 || g->renderer->missingLastFrame() > 0) g->lastMs = nowMs;
    int due = static_cast<int>(std::floor((nowMs - g->lastMs) / eng::Runtime::kTickMs));
    if (due > kMaxTicksPerFrame) {
        due = kMaxTicksPerFrame;
        g->lastMs = nowMs;
    } else if (due > 0) {
        g->lastMs += due * eng::Runtime::kTickMs;
    }
    for (int i = 0; i < due && !g->app.exitRequested; ++i) g->runtime->advance(eng::Runtime::kTickMs);
    const double ticked = emscripten_get_now();
    // The effects of a screen gone are let go.
    // (the first screen is no change: what it started before its first frame is its own)
    if (const game::ScreenKind shown = g->view->shown(); shown != g->screen) {
        const bool first = g->screen == game::ScreenKind::None;
        g->screen = shown;
        if (!first) qb_screen_changed();
    }
    if (g->app.exitRequested) {
        g->stopped = true;
        return FrameResult::Exited;
    }

    const int pw = static_cast<int>(std::lround(g->cssWidth * g->dpr));
    const int ph = static_cast<int>(std::lround(g->cssHeight * g->dpr));
    const bool draw = due > 0 || g->redraw || !g->firstFrameDrawn || pw != g->drawnWidth || ph != g->drawnHeight ||
                      g->renderer->missingLastFrame() > 0 || g->renderer->uploadsPending();
    if (!draw) {
        decodeSounds(emscripten_get_now() - began);
        return FrameResult::GoOn;
    }
    g->redraw = false;
    g->drawnWidth = pw;
    g->drawnHeight = ph;
    g->renderer->setView(pw, ph, web::StageFit::compute(g->app.scaleMode, pw, ph));
    g->runtime->present();
    ++g->frames;
    if (!g->renderer->lastAtlasError().empty()) {
        lastError = g->renderer->lastAtlasError();
        g->stopped = true;
        return FrameResult::ArtFailed;
    }
    const double spent = emscripten_get_now() - began;
    decodeSounds(spent);
    const double withDecoding = emscripten_get_now() - began;
    g->lastFrameParts[static_cast<int>(FramePart::Ticks)] = ticked - began;
    g->lastFrameParts[static_cast<int>(FramePart::Drawing)] = spent - (ticked - began);
    g->lastFrameParts[static_cast<int>(FramePart::Decoding)] = withDecoding - spent;
    if (withDecoding > g->frameMsMaxWithDecoding) g->frameMsMaxWithDecoding = withDecoding;
    g->frameMsTotal += spent;
    if (spent > g->frameMsMax) g->frameMsMax = spent;
    if (!g->firstFrameDrawn && g->renderer->missingLastFrame() == 0) {
        g->firstFrameDrawn = true;
        qb_first_frame();
    }
    return g->app.exitRequested ? FrameResult::Exited : FrameResult::GoOn;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* quoby_error() { return lastError.c_str(); }

// The SHA-256 of `size` bytes as lower-case hex, for the page's checks of what it fetched where
// the browser has no WebCrypto (a page served neither over HTTPS nor from this machine).
EMSCRIPTEN_KEEPALIVE const char* quoby_sha256(const uint8_t* data, int size) {
    static std::string hex;
    hex = eng::sha256Hex(data, size > 0 ? static_cast<size_t>(size) : 0);
    return hex.c_str();
}

// The art's description (library.qlib as the page fetched and checked it), read in a call of its
// own before quoby_boot, so that neither holds the page up long. 1 when read; 0 with quoby_error()
// saying why. Without it quoby_boot reads the file from the file system.
EMSCRIPTEN_KEEPALIVE int quoby_read_art(const uint8_t* data, int size) {
    auto library = std::make_shared<eng::Library>();
    std::string error;
    if (size <= 0 || !eng::parseLibrary(data, static_cast<size_t>(size), *library, error)) {
        lastError = std::string("/assets/art/") + eng::kLibraryFile + ": " + (size <= 0 ? "empty" : error);
        return 0;
    }
    artRead = std::move(library);
    return 1;
}

// A BootResult. A non-empty `documentClass` shows that clip class of the art on its own instead of
// the game (for looking at art).
EMSCRIPTEN_KEEPALIVE int quoby_boot(const char* documentClass) {
    if (g) return static_cast<int>(BootResult::Running);
    auto game = std::make_unique<Game>();
    game->renderer = std::make_unique<web::WebGLRenderer>("#stage");
    if (!game->renderer->ok()) {
        lastError = game->renderer->error();
        return static_cast<int>(BootResult::Failed);
    }
    eng::Platform p;
    p.renderer = game->renderer.get();
    p.audio = &game->audio;
    p.browser = &game->browser;
    p.dialogs = &game->dialogs;
    p.system = &game->system;
    p.app = &game->app;
    p.network = &game->network;
    game->runtime = std::make_unique<eng::Runtime>(p, static_cast<uint64_t>(emscripten_date_now()));
    g = game.get();   // the game may ask the platform things while it starts

    app::LaunchOptions options;
    options.assetDir = "/assets";
    if (documentClass) options.documentClass = documentClass;
    options.deferAtlases = true;   // the page brings each in when a screen wants it
    options.atlasesLater = true;
    options.library = std::move(artRead);
    game->renderer->setAtlasDir(options.assetDir + "/art");
    std::string error;
    game->view = app::launch(*game->runtime, options, error);
    if (!game->view) {
        g = nullptr;
        lastError = error.empty() ? "the game did not start" : error;
        return static_cast<int>(BootResult::Failed);
    }
    // The game holds the art's description now; an in-memory copy of the file (where one was put
    // there rather than given to quoby_read_art) would otherwise stay for good.
    std::remove((options.assetDir + "/art/" + eng::kLibraryFile).c_str());
    game.release();
    return static_cast<int>(BootResult::Running);
}

EMSCRIPTEN_KEEPALIVE void quoby_resize(double cssWidth, double cssHeight, double dpr) {
    if (!g) return;
    g->cssWidth = cssWidth > 0 ? cssWidth : 1;
    g->cssHeight = cssHeight > 0 ? cssHeight : 1;
    g->dpr = dpr > 0 ? dpr : 1;
    g->redraw = true;
}

// A FrameResult: go on, the game asked to exit, no game, or the art cannot be drawn (quoby_error()
// says why).
EMSCRIPTEN_KEEPALIVE int quoby_frame(double nowMs) {
    return static_cast<int>(runFrame(nowMs));
}

// Where the last frame's time went, by FramePart (drawing includes atlas uploads).
EMSCRIPTEN_KEEPALIVE double quoby_frame_part(int which) {
    return g && which >= 0 && which < kFrameParts ? g->lastFrameParts[which] : 0;
}

// Atlases the screen on display lacks (still on their way); the last frame stays meanwhile.
EMSCRIPTEN_KEEPALIVE int quoby_waiting_for_art() { return g ? g->renderer->missingLastFrame() : 0; }

// kind: a PointerKind; the point in CSS pixels from the canvas's top-left corner.
EMSCRIPTEN_KEEPALIVE void quoby_pointer(int kind, double x, double y, int touch) {
    if (!g || g->stopped) return;
    const double began = emscripten_get_now();
    g->redraw = true;
    g->runtime->setTouchInput(touch != 0);
    const web::StageFit fit = cssFit();
    const double sx = fit.stageX(x), sy = fit.stageY(y);
    const auto pointer = static_cast<PointerKind>(kind);
    switch (pointer) {
    case PointerKind::Down:
        g->runtime->pointerDown(sx, sy);
        ++g->pointerDowns;
        break;
    case PointerKind::Up: g->runtime->pointerUp(sx, sy); break;
    default: g->runtime->pointerMove(sx, sy); break;   // anything else counts as a move, as before
    }
    if (pointer == PointerKind::Down) {
        eng::ObjectPtr target = g->runtime->lastTarget();
        g->lastTarget = target ? target->name : "";
    }
    g->soundBudget.spentOutside(emscripten_get_now() - began);
}

EMSCRIPTEN_KEEPALIVE void quoby_back() {
    if (!g || g->stopped) return;
    ++g->backKeys;
    g->redraw = true;
    g->runtime->keyDown(eng::Key::Back);
}

EMSCRIPTEN_KEEPALIVE void quoby_visibility(int visible) {
    if (!g || g->stopped) return;
    g->lastMs = -1;   // no catching up on the time spent hidden
    g->redraw = true;
    if (visible) g->runtime->activate();
    else g->runtime->deactivate();
}

EMSCRIPTEN_KEEPALIVE void quoby_network(int online) {
    if (g) g->network.changed(online != 0);
}

EMSCRIPTEN_KEEPALIVE void quoby_dialog_answer(int token, int button) {
    if (!g || g->stopped) return;
    g->redraw = true;
    g->dialogs.answer(token, button);
}

EMSCRIPTEN_KEEPALIVE void quoby_context_restored() {
    if (!g) return;
    g->redraw = true;
    g->renderer->restore();
}

// The page fetched a sound file (need: 0 later, 1 a loop waits, 2 a one-shot waits), with its
// SHA-256 as the browser took it ("" when it could not). 1 when it is taken; 0 with quoby_error()
// saying why not.
EMSCRIPTEN_KEEPALIVE int quoby_sound_data(int handle, const uint8_t* data, int size, int need, const char* sha256) {
    if (!g) return 0;
    std::string error;
    if (size <= 0 || !g->audio.deliver(handle, data, static_cast<size_t>(size),
                                       static_cast<web::WebAudio::Need>(std::clamp(need, 0, 2)), sha256 ? sha256 : "",
                                       error)) {
        lastError = error.empty() ? "empty sound file" : error;
        return 0;
    }
    return 1;
}

// The page fetched a long sound's file, for the streams of the channels that play it, with its
// SHA-256 as for quoby_sound_data. 1 when it is taken; 0 with quoby_error() saying why not.
EMSCRIPTEN_KEEPALIVE int quoby_sound_hold(int handle, const uint8_t* data, int size, const char* sha256) {
    if (!g) return 0;
    std::string error;
    if (size <= 0 || !g->audio.hold(handle, data, static_cast<size_t>(size), sha256 ? sha256 : "", error)) {
        lastError = error.empty() ? "empty sound file" : error;
        return 0;
    }
    return 1;
}

// No channel plays the long sound any more: its file goes.
EMSCRIPTEN_KEEPALIVE void quoby_sound_forget(int handle) {
    if (g) g->audio.forget(handle);
}

// A channel starts streaming a held sound; its first `firstMs` are decoded (and handed to the
// page) after the next frame. 1 when it streams; 0 with quoby_error() saying why not.
EMSCRIPTEN_KEEPALIVE int quoby_stream_open(int channel, int handle, int repeats, double firstMs) {
    if (!g) return 0;
    std::string error;
    if (!g->audio.openStream(channel, handle, repeats, firstMs, error)) {
        lastError = error.empty() ? "the sound cannot be streamed" : error;
        return 0;
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE void quoby_stream_close(int channel) {
    if (g) g->audio.closeStream(channel);
}

// For the tests: a point (CSS pixels on the canvas) where a press lands on the first shown object
// called `name` or inside it, as {"x": .., "y": ..}; "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* quoby_find(const char* name) {
    statusText.clear();
    if (!g || !name) return statusText.c_str();
    std::function<eng::ObjectPtr(const eng::ObjectPtr&)> find = [&](const eng::ObjectPtr& o) -> eng::ObjectPtr {
        if (!o || !o->visible) return nullptr;
        if (o->name == name) return o;
        if (!o->isContainer()) return nullptr;
        for (const auto& c : static_cast<eng::DisplayContainer&>(*o).children())
            if (auto hit = find(c)) return hit;
        return nullptr;
    };
    eng::ObjectPtr obj = find(g->runtime->stagePtr());
    if (!obj) return statusText.c_str();
    eng::Rect b = obj->getBounds();
    const double l = std::max(b.x, 0.0), t = std::max(b.y, 0.0);
    const double r = std::min(b.x + b.w, eng::Runtime::kStageWidth), bt = std::min(b.y + b.h, eng::Runtime::kStageHeight);
    const int n = 24;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            // From the middle outwards, so the point is well inside the object.
            const double fx = 0.5 + ((i % 2) ? 1 : -1) * ((i + 1) / 2) / (n + 1.0);
            const double fy = 0.5 + ((j % 2) ? 1 : -1) * ((j + 1) / 2) / (n + 1.0);
            const double px = l + (r - l) * fx, py = t + (bt - t) * fy;
            eng::ObjectPtr target = g->runtime->targetAt(px, py);
            bool inside = target == obj ||
                          (obj->isContainer() && static_cast<eng::DisplayContainer&>(*obj).contains(target.get()));
            if (!inside) continue;
            const web::StageFit fit = cssFit();
            statusText = eng::Json::object().set("x", fit.x + px * fit.sx).set("y", fit.y + py * fit.sy).dump();
            return statusText.c_str();
        }
    return statusText.c_str();
}

// For the tests and benchmarks: sends a clip of the level being played (`path`: instance names
// from the level down, dot-separated) to a frame label and stops it there, as the simulator's
// goto does; so a bench ends a level by its own goal path (its goal clip on "happy") and plays on
// into the next. 1 when done, 0 when there is no such clip or label.
EMSCRIPTEN_KEEPALIVE int quoby_test_goto(const char* path, const char* label) {
    if (!g || !path || !label) return 0;
    eng::ObjectPtr at = g->view->level();
    for (std::string rest = path; at && !rest.empty();) {
        const size_t dot = rest.find('.');
        const std::string part = rest.substr(0, dot);
        rest = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
        at = at->isContainer() ? static_cast<eng::DisplayContainer&>(*at).getChildByName(part) : nullptr;
    }
    if (!at || !at->isClip()) return 0;
    auto& clip = static_cast<eng::Clip&>(*at);
    if (!clip.hasLabel(label)) return 0;
    clip.gotoAndStop(std::string(label));
    return 1;
}

// For the tests: opens an address the way the game's links do. 1 when the browser was asked.
EMSCRIPTEN_KEEPALIVE int quoby_open_url(const char* address) {
    return g && address && g->browser.openUrl(address) ? 1 : 0;
}

// A start waits for a sound that is still being decoded.
EMSCRIPTEN_KEEPALIVE void quoby_sound_hurry(int handle, int need) {
    if (g) g->audio.hurry(handle, static_cast<web::WebAudio::Need>(std::clamp(need, 0, 2)));
}

// For the benchmarks: the sprites of the frame on display, one array each: atlas, source
// rectangle (x, y, w, h in atlas pixels), the matrix to stage units (a, b, c, d, tx, ty), alpha,
// tint (ARGB: a text's colour).
EMSCRIPTEN_KEEPALIVE const char* quoby_draw_list() {
    eng::Json list = eng::Json::array();
    if (g) {
        for (const eng::DrawCommand& c : g->runtime->renderList()) {
            eng::Json q = eng::Json::array();
            for (double v : {double(c.atlas), double(c.px), double(c.py), double(c.pw), double(c.ph), c.matrix.a,
                             c.matrix.b, c.matrix.c, c.matrix.d, c.matrix.tx, c.matrix.ty, double(c.alpha), double(c.tint)})
                q.push(v);
            list.push(q);
        }
    }
    statusText = list.dump();
    return statusText.c_str();
}

// A JSON snapshot for the page's test hook (window.__quoby).
EMSCRIPTEN_KEEPALIVE const char* quoby_status() {
    eng::Json s = eng::Json::object();
    if (!g) {
        s.set("running", false);
        s.set("error", lastError);
    } else {
        s.set("running", !g->stopped);
        s.set("ticks", g->runtime->ticks());
        s.set("timeMs", g->runtime->timeMs());
        s.set("frames", g->frames);
        s.set("quads", g->renderer->quadsLastFrame());
        s.set("batches", g->renderer->batchesLastFrame());
        s.set("drawCommands", static_cast<long long>(g->runtime->renderList().size()));
        eng::Json resident = eng::Json::array(), wanted = eng::Json::array();
        for (int i : g->renderer->residentAtlases()) resident.push(i);
        for (int i : eng::atlasIndices(g->runtime->atlasesWanted())) wanted.push(i);
        s.set("atlases", resident);
        s.set("atlasesWanted", wanted);
        eng::Json drawn = eng::Json::array();
        for (int i : g->renderer->drawnAtlases()) drawn.push(i);
        s.set("atlasesDrawn", drawn);
        s.set("atlasBytes", g->renderer->residentBytes());
        s.set("atlasesMissing", g->renderer->missingLastFrame());
        // The wasm heap never shrinks: how far it has been used, and what is allocated now.
        s.set("wasmHeapTop", static_cast<long long>(reinterpret_cast<uintptr_t>(sbrk(0))));
        s.set("mallocInUse", static_cast<long long>(mallinfo().uordblks));
        s.set("pointerDowns", g->pointerDowns);
        s.set("lastTarget", g->lastTarget);
        s.set("backKeys", g->backKeys);
        s.set("frameRate", g->runtime->frameRate());
        s.set("globalVolume", g->audio.globalVolume());
        s.set("soundStreams", static_cast<long long>(g->audio.streams()));
        s.set("soundFilesHeld", static_cast<long long>(g->audio.soundFilesHeld()));
        s.set("scaleMode", scaleModeName(g->app.scaleMode));
        const web::StageFit fit = cssFit();   // stage units to CSS pixels on the canvas
        s.set("stageFit", eng::Json::object().set("x", fit.x).set("y", fit.y).set("sx", fit.sx).set("sy", fit.sy));
        s.set("frameMsAvg", g->frames ? g->frameMsTotal / g->frames : 0.0);
        s.set("frameMsMax", g->frameMsMax);
        s.set("frameMsMaxWithDecoding", g->frameMsMaxWithDecoding);
        s.set("screen", g->view->screenName());
        eng::Json state = eng::Json::object();
        g->view->describeState(state);
        s.set("state", state);
        eng::Json porting = eng::Json::object();
        g->view->describePorting(porting);
        s.set("porting", porting);
        s.set("status", g->view->portingStatus());
    }
    statusText = s.dump();
    return statusText.c_str();
}

}  // extern "C"

int main() { return 0; }
