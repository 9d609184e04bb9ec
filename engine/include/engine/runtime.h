// The runtime: the stage, the art library with the game's frame actions bound to it, time (ticks,
// tweens, millisecond timers), pointer and key input, and the platform behind it all.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/atlas_use.h"
#include "engine/display.h"
#include "engine/platform.h"
#include "engine/render.h"

namespace eng {

// Frame actions and clip factories that game code binds to clip classes by class name.
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Clip>(Runtime&, const ClipClass*)>;

    void onFrame(const std::string& className, int frame, FrameAction action);
    void onLabel(const std::string& className, const std::string& label, FrameAction action);
    // Clips of this class are made by `factory` (a subclass of Clip), wherever they are placed.
    void setFactory(const std::string& className, Factory factory);

    const FrameAction* action(const ClipClass& cls, int frame) const;
    const std::map<int, FrameAction>* actionsOf(const std::string& className) const;
    const Factory* factory(const std::string& className) const;

    // Every bound class must exist and have every frame and label its actions name. Returns the
    // faults, one line each ("class X: no frame 14 (it has 12)"); empty when all is well.
    std::vector<std::string> check(const Library& library) const;
    // Turns label bindings into frame bindings; run after a successful check, once.
    void resolve(const Library& library);

private:
    std::map<std::string, std::map<int, FrameAction>> frames_;
    std::map<std::string, std::map<std::string, FrameAction>> labels_;
    std::map<std::string, Factory> factories_;
};

// A value tween on one numeric property, quadratic ease-out.
enum class TweenProperty { X, Y, Alpha, ScaleX, ScaleY, Rotation };

class Tween {
public:
    std::weak_ptr<DisplayObject> target;
    TweenProperty property = TweenProperty::X;
    double from = 0, to = 0;
    int durationMs = 0;
    int elapsedMs = 0;
    bool finished = false;
    std::function<void()> onFinish;
    void stop() { finished = true; onFinish = nullptr; }
    static double easeOut(double t) { return -t * (t - 2); }
};

using TimerId = int;

class Runtime {
public:
    static constexpr int kTickMs = 40;          // 25 ticks per second
    static constexpr double kStageWidth = 800, kStageHeight = 480;

    explicit Runtime(Platform platform, uint64_t seed = 1);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Platform& platform() { return platform_; }
    DisplayContainer& stage() { return *stage_; }
    std::shared_ptr<DisplayContainer> stagePtr() { return stage_; }

    // The art. `setLibrary` checks the registry's bindings against it and fails with the faults.
    ClassRegistry& registry() { return registry_; }
    bool setLibrary(std::shared_ptr<Library> library, std::string& error);
    const Library& library() const { return *library_; }
    std::shared_ptr<Library> libraryPtr() const { return library_; }
    bool hasLibrary() const { return library_ != nullptr; }

    // Makes an instance of a clip class (through its factory if one is bound), frame 1 built and
    // its action run. An unknown class gives an empty clip and a log line.
    std::shared_ptr<Clip> createClip(const std::string& className);
    // The same, but the caller places it before frame 1 is entered (timeline use).
    std::shared_ptr<Clip> makeClip(const std::string& className);
    ObjectPtr makePlaced(const Placement& placement);
    std::string generateName();     // "instance12"

    // The art held ready: what the stage draws from now, and what the screens that may come next
    // (clip classes, e.g. the next level) draw from, so that they show without a wait. Each call
    // replaces the screens expected before.
    // Both are worked out again only when the display list or the screens named change, not at
    // every frame (a text field's font is taken as fixed once it is made).
    void expectScreens(std::vector<std::string> classNames) {
        expected_ = std::move(classNames);
        displayChanged();
    }
    const std::vector<std::string>& expectedScreens() const { return expected_; }
    AtlasSet atlasesWanted();
    // Screens that may follow but seldom do (a page off the title): a renderer with memory to
    // spare keeps their art decoded, off the device, so that they too show without a wait.
    void mayShowScreens(std::vector<std::string> classNames) {
        mayShow_ = std::move(classNames);
        handyKnown_ = false;
    }
    AtlasSet atlasesHandy();
    // Called by containers when a child comes or goes (what the stage may draw from changes).
    void displayChanged() { wantedKnown_ = false; }
    AtlasUse* atlasUse() { return atlasUse_.get(); }

    // Time.
    long long timeMs() const { return timeMs_; }
    long long ticks() const { return ticks_; }
    // Lets `ms` of time pass: tweens and timers advance; ticks run at the frame rate.
    void advance(int ms);
    // One tick: 40 ms of time, the tick event, then every playing clip one frame on.
    void tick();
    void setFrameRate(double fps) { frameRate_ = fps; }
    double frameRate() const { return frameRate_; }
    bool ticksStandStill() const { return frameRate_ < 1.0; }

    std::shared_ptr<Tween> tween(const ObjectPtr& target, TweenProperty property, double from, double to,
                                 double seconds, std::function<void()> onFinish = nullptr);
    TimerId setTimeout(int ms, std::function<void()> fn);
    TimerId setInterval(int ms, std::function<void()> fn);
    void clearTimer(TimerId id);

    // Objects with tick listeners get the tick, on display or not, in the order they subscribed.
    void subscribeTick(DisplayObject& object);

    // Uniform in [0, 1), from the seed.
    double random();

    // Pointer input at stage points.
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    void pointerMove(double x, double y);
    // The object a press at the stage point would target (the stage when nothing takes it).
    ObjectPtr targetAt(double x, double y);
    ObjectPtr lastTarget() const { return lastTarget_; }
    Point pointer() const { return pointer_; }
    // Whether the pointer input now coming is a finger's; the front ends say so before each event.
    void setTouchInput(bool touch) { touchInput_ = touch; }
    bool touchInput() const { return touchInput_; }

    void keyDown(Key key);
    ObjectPtr focus() const { return focus_.lock(); }
    void setFocus(const ObjectPtr& object) { focus_ = object; }

    // Application notices, from the front end, passed to every listener in the order they came.
    enum class AppEvent { Activate, Deactivate, Exiting };
    void activate() { appEvent(AppEvent::Activate); }
    void deactivate() { appEvent(AppEvent::Deactivate); }
    void exiting() { appEvent(AppEvent::Exiting); }
    int onAppEvent(AppEvent event, std::function<void()> listener);
    void removeAppListener(int id);

    // The system pointer.
    void setSystemPointerVisible(bool visible);
    bool systemPointerVisible() const { return pointerVisible_; }
    bool buttonCursor() const { return buttonCursor_; }

    // Dragging with the object's origin locked to the pointer.
    void startDrag(const ObjectPtr& object);
    void stopDrag();
    ObjectPtr dragged() const { return drag_.lock(); }

    // The stage as draw commands, and a frame drawn by the platform's renderer.
    std::vector<DrawCommand> renderList() const;
    // Tells the renderer which atlases to hold, then draws.
    void present(uint32_t clearColor = 0xffffffff);

    // Diagnostics that never reach the player.
    void log(const std::string& line);
    const std::vector<std::string>& logLines() const { return log_; }

    // Keeps an object alive until the current handler returns.
    void keepAlive(ObjectPtr object) { kept_.push_back(std::move(object)); }
    long long framePass() const { return pass_; }

private:
    void advanceTime(int ms);
    void tickFrame();
    void advanceClips(DisplayObject* object);
    void dispatchBubbling(EventType type, const ObjectPtr& target, double x, double y);
    void updateOver(const ObjectPtr& target, double x, double y);
    void updateCursor(const ObjectPtr& target);
    void followDrag();
    void appEvent(AppEvent event);

    Platform platform_;
    std::shared_ptr<DisplayContainer> stage_;
    std::shared_ptr<Library> library_;
    std::unique_ptr<AtlasUse> atlasUse_;
    std::vector<std::string> expected_;
    std::vector<std::string> mayShow_;
    bool keptHandy_ = false;
    AtlasSet wanted_, handy_;       // the last answers of atlasesWanted and atlasesHandy
    bool wantedKnown_ = false, handyKnown_ = false;
    ClassRegistry registry_;
    long long timeMs_ = 0, ticks_ = 0, pass_ = 0;
    bool inPass_ = false;
    int frameAccumMs_ = 0;
    double frameRate_ = 25;
    int nameCounter_ = 0;

    std::vector<std::shared_ptr<Tween>> tweens_;
    struct Timer { TimerId id; long long due; int interval; std::function<void()> fn; bool cancelled = false; };
    std::vector<Timer> timers_;
    TimerId nextTimer_ = 1;

    std::vector<std::weak_ptr<DisplayObject>> tickObjects_;

    std::mt19937_64 rng_;
    Point pointer_{};
    bool touchInput_ = false;
    ObjectPtr lastTarget_;
    std::weak_ptr<DisplayObject> downTarget_, overTarget_, focus_, drag_;
    bool pointerVisible_ = true, buttonCursor_ = false;
    std::vector<std::string> log_;
    std::vector<ObjectPtr> kept_;
    struct AppListener { int id; AppEvent event; std::function<void()> fn; };
    std::vector<AppListener> appListeners_;
    int nextAppListener_ = 1;
};

}  // namespace eng
