/*
 * Drives the display tree: it moves time on, runs frame actions, routes pointer and key input and
 * hands the draw list to the renderer. Time goes in small steps; each one moves audio, tweens and
 * timers first, and if a frame is due, tick listeners and then the playing clips follow. Input is
 * aimed at one object and bubbles up through its parents to the stage. Frame actions are
 * registered by class name, and setLibrary checks them against the art before binding labels to
 * frame numbers. Objects removed during a step or an input event are held in kept_ until the
 * public call ends.
 */
#include "engine/runtime.h"

#include <algorithm>

namespace eng {

// ---- ClassRegistry ----

void ClassRegistry::onFrame(const std::string& className, int frame, FrameAction action) {
    frames_[className][frame] = std::move(action);
}

void ClassRegistry::onLabel(const std::string& className, const std::string& label, FrameAction action) {
    labels_[className][label] = std::move(action);
}

void ClassRegistry::setFactory(const std::string& className, Factory factory) {
    factories_[className] = std::move(factory);
}

const FrameAction* ClassRegistry::action(const ClipClass& cls, int frame) const {
    auto c = frames_.find(cls.name);
    if (c == frames_.end()) return nullptr;
    auto f = c->second.find(frame);
    return f == c->second.end() ? nullptr : &f->second;
}

const std::map<int, FrameAction>* ClassRegistry::actionsOf(const std::string& className) const {
    auto c = frames_.find(className);
    return c == frames_.end() ? nullptr : &c->second;
}

const ClassRegistry::Factory* ClassRegistry::factory(const std::string& className) const {
    auto f = factories_.find(className);
    return f == factories_.end() ? nullptr : &f->second;
}

// Collects every mismatch instead of stopping at the first, so one run shows them all. A class
// missing from the library is named once, even if it has frame actions, label actions and a
// factory: the later loops skip what an earlier one has reported.
std::vector<std::string> ClassRegistry::check(const Library& library) const {
    std::vector<std::string> faults;
    auto classOf = [&](const std::string& name) -> const ClipClass* {
        const ClipClass* cls = library.findClass(name);
        if (!cls) faults.push_back("class " + name + ": not in the art library");
        return cls;
    };
    for (const auto& [name, frames] : frames_) {
        const ClipClass* cls = classOf(name);
        if (!cls) continue;
        for (const auto& [frame, fn] : frames)
            if (frame < 1 || frame > cls->totalFrames)
                faults.push_back("class " + name + ": no frame " + std::to_string(frame) + " (it has " +
                                 std::to_string(cls->totalFrames) + ")");
    }
    for (const auto& [name, labels] : labels_) {
        const ClipClass* cls = library.findClass(name);
        if (!cls) {
            if (!frames_.count(name)) faults.push_back("class " + name + ": not in the art library");
            continue;
        }
        for (const auto& [label, fn] : labels)
            if (!cls->frameOfLabel(label)) faults.push_back("class " + name + ": no label \"" + label + "\"");
    }
    for (const auto& [name, fn] : factories_)
        if (!library.findClass(name) && !frames_.count(name) && !labels_.count(name))
            faults.push_back("class " + name + ": not in the art library");
    return faults;
}

// Turns label actions into frame actions, so that looking up by number finds both kinds. Names and
// labels the library lacks are passed over here; check is what reports them.
void ClassRegistry::resolve(const Library& library) {
    for (const auto& [name, labels] : labels_) {
        const ClipClass* cls = library.findClass(name);
        if (!cls) continue;
        for (const auto& [label, fn] : labels) {
            auto f = cls->frameOfLabel(label);
            if (!f) continue;
            // A frame bound both by number and by its label runs both: the number's first.
            FrameAction& slot = frames_[name][*f];
            // The old action is captured as a copy. Captured by reference it would be the slot
            // itself, and the new action would call itself without end.
            if (slot) slot = [first = slot, then = fn](Clip& c) { first(c); then(c); };
            else slot = fn;
        }
    }
}

// ---- Runtime ----

Runtime::Runtime(Platform platform, uint64_t seed) : platform_(platform), rng_(seed) {
    stage_ = std::make_shared<DisplayContainer>(*this);
    stage_->name = "stage";
}

Runtime::~Runtime() {
    // Break cycles between the stage and everything hanging from it before the runtime goes.
    kept_.clear();
    tweens_.clear();
    timers_.clear();
    stage_->removeAllChildren();
    // Taking the children off the stage can put them into kept_ again, hence the second clearing.
    kept_.clear();
}

// On failure the library in use stays as it was and error holds the reason, one line for each
// fault.
bool Runtime::setLibrary(std::shared_ptr<Library> library, std::string& error) {
    if (!library) {
        error = "no art library";
        return false;
    }
    auto faults = registry_.check(*library);
    if (!faults.empty()) {
        error = "the art library does not match the game's frame actions:";
        for (const auto& f : faults) error += "\n  " + f;
        return false;
    }
    registry_.resolve(*library);
    library_ = std::move(library);
    atlasUse_ = std::make_unique<AtlasUse>(*library_);
    // Both cached sets are indexed by the old library's atlases, so they have to be worked out
    // anew.
    wantedKnown_ = handyKnown_ = false;
    if (platform_.renderer) platform_.renderer->setAtlases(library_->atlases);
    return true;
}

std::string Runtime::generateName() { return "instance" + std::to_string(++nameCounter_); }

// Does not return null: a factory that yields nothing, or a class without one, gives a plain Clip,
// and an unknown class is logged and made with a null ClipClass. The first frame is not entered
// here; createClip does that, while makePlaced leaves it to its caller.
std::shared_ptr<Clip> Runtime::makeClip(const std::string& className) {
    const ClipClass* cls = library_ ? library_->findClass(className) : nullptr;
    if (!cls) log("no clip class " + className + " in the art library");
    std::shared_ptr<Clip> clip;
    if (const auto* f = registry_.factory(className)) clip = (*f)(*this, cls);
    if (!clip) clip = std::make_shared<Clip>(*this, cls);
    clip->name = generateName();
    // Marks a clip born while clips are being advanced, so that advanceClips leaves it on its
    // first frame until the next pass.
    clip->createdInPass = inPass_ ? pass_ : -1;
    return clip;
}

std::shared_ptr<Clip> Runtime::createClip(const std::string& className) {
    auto clip = makeClip(className);
    clip->enterFirstFrame();
    return clip;
}

ObjectPtr Runtime::makePlaced(const Placement& p) {
    ObjectPtr obj;
    switch (p.kind) {
        case PlacementKind::Clip: obj = makeClip(p.symbol); break;
        case PlacementKind::Drawing:
            obj = std::make_shared<Shape>(*this, library_ ? library_->findDrawing(p.symbol) : nullptr);
            obj->name = generateName();
            break;
        case PlacementKind::Text: {
            auto t = std::make_shared<TextField>(*this, p.text);
            t->name = generateName();
            obj = t;
            break;
        }
    }
    // A name given in the placement replaces the generated one, though the counter has moved on by
    // then.
    if (!p.name.empty()) obj->name = p.name;
    obj->placementId = p.id;
    obj->placementDepth = p.depth;
    obj->createdInPass = inPass_ ? pass_ : -1;
    return obj;
}

// ---- time ----

void Runtime::advance(int ms) {
    while (ms > 0) {
        int step = std::min(ms, kTickMs);
        ms -= step;
        bool frame = false;
        if (ticksStandStill()) {
            // Time and timers still run while ticks stand still, but no part of a frame is saved
            // up for later.
            frameAccumMs_ = 0;
        } else {
            frameAccumMs_ += step;
            // Rounded to whole milliseconds: 24 frames a second gives 41.67 + 0.5, cut to 42. The
            // floor of 1 keeps a very high rate from giving an interval of 0.
            int interval = std::max(1, static_cast<int>(1000.0 / frameRate_ + 0.5));
            if (frameAccumMs_ >= interval) {
                // The remainder carries over, so frames keep their average pace when steps and
                // interval do not divide evenly.
                frameAccumMs_ -= interval;
                frame = true;
            }
        }
        // A tick counts from its start, so what fires in its time step belongs to it.
        if (frame) ++ticks_;
        advanceTime(step);
        if (frame) tickFrame();
    }
    kept_.clear();
}

// Forces exactly one frame, whatever time has accumulated and whether or not ticks stand still.
void Runtime::tick() {
    ++ticks_;
    advanceTime(kTickMs);
    tickFrame();
    kept_.clear();
}

static void applyTween(Tween& t, double value) {
    auto obj = t.target.lock();
    if (!obj) return;
    switch (t.property) {
        case TweenProperty::X: obj->x = value; break;
        case TweenProperty::Y: obj->y = value; break;
        case TweenProperty::Alpha: obj->alpha = value; break;
        case TweenProperty::ScaleX: obj->scaleX = value; break;
        case TweenProperty::ScaleY: obj->scaleY = value; break;
        case TweenProperty::Rotation: obj->rotation = value; break;
    }
}

void Runtime::advanceTime(int ms) {
    timeMs_ += ms;
    if (platform_.audio) platform_.audio->advance(ms);
    // Tweens.
    auto running = tweens_;
    for (auto& t : running) {
        if (t->finished) continue;
        t->elapsedMs += ms;
        if (t->elapsedMs >= t->durationMs) {
            // Sets the exact end value, free of rounding and overshoot from the last step.
            applyTween(*t, t->to);
            // Marked before the callback runs, so the callback already sees this tween as
            // finished.
            t->finished = true;
            if (auto done = std::move(t->onFinish)) done();
        } else {
            double k = Tween::easeOut(static_cast<double>(t->elapsedMs) / t->durationMs);
            applyTween(*t, t->from + (t->to - t->from) * k);
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->finished; }), tweens_.end());
    // Timers, in the order they fall due.
    for (;;) {
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (!it->cancelled && it->due <= timeMs_ && (due == timers_.end() || it->due < due->due)) due = it;
        if (due == timers_.end()) break;
        // A copy, because the callback may add a timer, which can move the list's storage and
        // leave due dangling.
        auto fn = due->fn;
        // Counted from the due time, not from now, so intervals do not drift: one of 10 ms fires
        // at 10, 20 and 30 within a single step of 33.
        if (due->interval > 0) due->due += due->interval;
        else due->cancelled = true;
        fn();
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t.cancelled; }), timers_.end());
}

void Runtime::tickFrame() {
    // The tick event, to every subscriber in the order they subscribed.
    auto subs = tickObjects_;
    for (auto& w : subs) {
        auto obj = w.lock();
        if (!obj) continue;
        Event e;
        e.type = EventType::Tick;
        e.target = obj;
        obj->runListeners(e);
    }
    tickObjects_.erase(std::remove_if(tickObjects_.begin(), tickObjects_.end(), [](auto& w) {
                           auto o = w.lock();
                           return !o || !o->hasEventListener(EventType::Tick);
                       }),
                       tickObjects_.end());
    // Every playing clip one frame on: parents before children, children in display order.
    ++pass_;
    inPass_ = true;
    advanceClips(stage_.get());
    inPass_ = false;
    followDrag();
}

// The clip moves before its children are read, so children placed by its new frame are in the
// list, though the pass stamp keeps them from advancing yet.
void Runtime::advanceClips(DisplayObject* object) {
    if (object->isClip() && object->createdInPass != pass_) static_cast<Clip*>(object)->advance();
    if (!object->isContainer()) return;
    auto* container = static_cast<DisplayContainer*>(object);
    const auto& kids = container->children();
    if (kids.empty()) return;
    // A snapshot of plain pointers is safe: whatever an action removes stays alive (kept) until the
    // tick is over.
    constexpr size_t kInline = 16;
    // Up to 16 children fit on the stack, which spares this recursive walk an allocation at most
    // containers of that size or less.
    DisplayObject* inlineBuf[kInline];
    std::vector<DisplayObject*> heap;
    DisplayObject** snap = inlineBuf;
    size_t n = kids.size();
    if (n > kInline) {
        heap.resize(n);
        snap = heap.data();
    }
    for (size_t i = 0; i < n; ++i) snap[i] = kids[i].get();
    for (size_t i = 0; i < n; ++i) {
        DisplayObject* c = snap[i];
        // An earlier sibling's action may have removed or moved this child; it is then skipped
        // here, along with everything below it.
        if (c->parent() == container && c->createdInPass != pass_) advanceClips(c);
    }
}

// Subscribing twice has no effect, so an object keeps its first place in the order.
void Runtime::subscribeTick(DisplayObject& object) {
    for (auto& w : tickObjects_)
        if (w.lock().get() == &object) return;
    tickObjects_.push_back(object.weak_from_this());
}

std::shared_ptr<Tween> Runtime::tween(const ObjectPtr& target, TweenProperty property, double from, double to,
                                      double seconds, std::function<void()> onFinish) {
    auto t = std::make_shared<Tween>();
    t->target = target;
    t->property = property;
    t->from = from;
    t->to = to;
    // At least 1 ms, as advanceTime divides by the duration. The start value is applied right
    // away, without waiting for the next step.
    t->durationMs = std::max(1, static_cast<int>(seconds * 1000.0 + 0.5));
    t->onFinish = std::move(onFinish);
    applyTween(*t, from);
    tweens_.push_back(t);
    return t;
}

TimerId Runtime::setTimeout(int ms, std::function<void()> fn) {
    TimerId id = nextTimer_++;
    // A negative delay counts as 0. The time is absolute, measured on timeMs_.
    timers_.push_back({id, timeMs_ + std::max(0, ms), 0, std::move(fn)});
    return id;
}

TimerId Runtime::setInterval(int ms, std::function<void()> fn) {
    TimerId id = nextTimer_++;
    // An interval of 0 would stay due forever and trap the timer loop in advanceTime.
    int interval = std::max(1, ms);
    timers_.push_back({id, timeMs_ + interval, interval, std::move(fn)});
    return id;
}

// Only marks the timer. It may be called from a timer callback, so the entry itself is removed at
// the end of advanceTime.
void Runtime::clearTimer(TimerId id) {
    for (auto& t : timers_)
        if (t.id == id) t.cancelled = true;
}

double Runtime::random() {
    // 53 random bits: uniform in [0, 1).
    return static_cast<double>(rng_() >> 11) * (1.0 / 9007199254740992.0);
}

// ---- input ----

namespace {
// A hit with a null target means that something lies under the point but takes no input itself;
// the search ends there and an enclosing container may take the press.
struct Hit {
    bool hit = false;
    ObjectPtr target;
};

// Pointer targets: the innermost object that takes input for itself, looking into children only
// where allowed; where the object under the pointer refuses input, the nearest enclosing object that
// takes it. Only objects marked hit-through let presses reach what lies beneath them.
Hit findTarget(const ObjectPtr& o, Point p) {
    if (!o->visible || o->hitThrough) return {};
    if (!o->isContainer()) {
        if (!o->hitsShape(p)) return {};
        // A Shape blocks what is beneath it but is not a target itself, so its container answers
        // for it.
        bool interactive = o->kind() != std::string_view("Shape");
        return {true, interactive && o->mouseEnabled ? o : nullptr};
    }
    auto& c = static_cast<DisplayContainer&>(*o);
    const auto& kids = c.children();
    // From last to first, because later children are drawn on top.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const ObjectPtr& child = *it;
        if (!c.mouseChildren) {
            // With mouseChildren off, the children only lend the container their outline.
            if (child->visible && child->hitsShape(p)) return {true, c.mouseEnabled ? o : nullptr};
            continue;
        }
        Hit h = findTarget(child, p);
        if (!h.hit) continue;
        if (h.target) return h;
        // If this container refuses too, the null target goes up to its own parent, which decides
        // in the same way.
        return {true, c.mouseEnabled ? o : nullptr};
    }
    return {};
}
}  // namespace

ObjectPtr Runtime::targetAt(double x, double y) {
    Hit h = findTarget(stage_, {x, y});
    // Empty ground and hits that nobody takes go to the stage, so input has a target in every
    // case.
    return h.target ? h.target : stage_;
}

void Runtime::dispatchBubbling(EventType type, const ObjectPtr& target, double x, double y) {
    // The whole path is fixed, and held by strong pointers, before the first listener runs: a
    // listener that removes an object does not cut the event off from its former parents.
    std::vector<ObjectPtr> chain;
    for (DisplayObject* o = target.get(); o; o = o->parent()) chain.push_back(o->shared_from_this());
    Event e;
    e.type = type;
    e.target = target;
    e.stageX = x;
    e.stageY = y;
    for (auto& o : chain) {
        o->runListeners(e);
        if (e.propagationStopped) break;
    }
}

void Runtime::pointerDown(double x, double y) {
    pointer_ = {x, y};
    followDrag();
    auto t = targetAt(x, y);
    lastTarget_ = t;
    downTarget_ = t;
    updateOver(t, x, y);
    dispatchBubbling(EventType::MouseDown, t, x, y);
    // Looked up again, since the listeners may have changed what lies under the pointer.
    updateCursor(targetAt(x, y));
    kept_.clear();
}

void Runtime::pointerUp(double x, double y) {
    pointer_ = {x, y};
    followDrag();
    auto t = targetAt(x, y);
    lastTarget_ = t;
    auto down = downTarget_.lock();
    // Cleared before any listener runs, so one press can give no more than one click.
    downTarget_.reset();
    dispatchBubbling(EventType::MouseUp, t, x, y);
    // A click needs press and release on the same object. It is an event of its own, so stopping
    // the MouseUp does not hold it back.
    if (down && down == t) dispatchBubbling(EventType::Click, t, x, y);
    updateCursor(targetAt(x, y));
    kept_.clear();
}

void Runtime::pointerMove(double x, double y) {
    pointer_ = {x, y};
    followDrag();
    auto t = targetAt(x, y);
    lastTarget_ = t;
    updateOver(t, x, y);
    dispatchBubbling(EventType::MouseMove, t, x, y);
    updateCursor(targetAt(x, y));
    kept_.clear();
}

void Runtime::updateOver(const ObjectPtr& target, double x, double y) {
    auto old = overTarget_.lock();
    if (old == target) return;
    // Stored before the events go out, so a listener that causes another update compares against
    // the new target. An old target that no longer exists gets no MouseOut.
    overTarget_ = target;
    if (old) dispatchBubbling(EventType::MouseOut, old, x, y);
    if (target) dispatchBubbling(EventType::MouseOver, target, x, y);
}

// A buttonMode anywhere up the parent chain gives the hand. The platform is told only when the
// answer changes.
void Runtime::updateCursor(const ObjectPtr& target) {
    bool hand = false;
    for (DisplayObject* o = target.get(); o; o = o->parent())
        if (o->buttonMode) { hand = true; break; }
    if (hand != buttonCursor_) {
        buttonCursor_ = hand;
        if (platform_.app) platform_.app->setButtonCursor(hand);
    }
}

void Runtime::keyDown(Key key) {
    ObjectPtr target = focus_.lock();
    // A focused object that has left the stage no longer receives keys; the stage gets them
    // instead.
    if (!target || !target->onStage()) target = stage_;
    Event e;
    e.type = EventType::KeyDown;
    e.key = key;
    e.target = target;
    // Unlike pointer events, the path is followed as it goes, so a listener that moves an object
    // also changes who hears the key next.
    for (DisplayObject* o = target.get(); o; o = o->parent()) {
        auto keep = o->shared_from_this();
        o->runListeners(e);
        if (e.propagationStopped) break;
    }
    kept_.clear();
}

int Runtime::onAppEvent(AppEvent event, std::function<void()> listener) {
    int id = nextAppListener_++;
    appListeners_.push_back({id, event, std::move(listener)});
    return id;
}

void Runtime::removeAppListener(int id) {
    appListeners_.erase(std::remove_if(appListeners_.begin(), appListeners_.end(),
                                       [&](const AppListener& l) { return l.id == id; }),
                        appListeners_.end());
}

void Runtime::appEvent(AppEvent event) {
    // Called from a copy, so listeners may add or remove others; one removed during this event can
    // still be called for it.
    auto listeners = appListeners_;
    for (auto& l : listeners)
        if (l.event == event && l.fn) l.fn();
    kept_.clear();
}

void Runtime::setSystemPointerVisible(bool visible) {
    pointerVisible_ = visible;
    if (platform_.app) platform_.app->setSystemPointerVisible(visible);
}

void Runtime::startDrag(const ObjectPtr& object) {
    drag_ = object;
    // The object jumps to the pointer at once, with its origin on it; no grab offset is kept.
    followDrag();
}

void Runtime::stopDrag() { drag_.reset(); }

void Runtime::followDrag() {
    auto d = drag_.lock();
    if (!d) return;
    // x and y are in the parent's coordinates, so the pointer has to be converted through the
    // parent's transform.
    Point p = d->parent() ? d->parent()->globalToLocal(pointer_) : pointer_;
    d->x = p.x;
    d->y = p.y;
}

// ---- drawing and diagnostics ----

std::vector<DrawCommand> Runtime::renderList() const {
    std::vector<DrawCommand> out;
    out.reserve(512);
    stage_->render(out, Matrix{}, 1.0);
    return out;
}

// The atlases needed by what hangs on the stage plus the classes named in expected_. The answer is
// reused until wantedKnown_ is cleared, which spares a walk of the tree on each present.
AtlasSet Runtime::atlasesWanted() {
    if (!atlasUse_) return {};
    if (!wantedKnown_) {
        wanted_.assign(atlasUse_->atlasCount(), false);
        atlasUse_->addObject(*stage_, wanted_);
        for (const auto& name : expected_) atlasUse_->addClass(name, wanted_);
        wantedKnown_ = true;
    }
    return wanted_;
}

AtlasSet Runtime::atlasesHandy() {
    if (!atlasUse_) return {};
    if (!handyKnown_) {
        handy_.assign(atlasUse_->atlasCount(), false);
        for (const auto& name : mayShow_) atlasUse_->addClass(name, handy_);
        handyKnown_ = true;
    }
    return handy_;
}

void Runtime::present(uint32_t clearColor) {
    if (!platform_.renderer) return;
    // Comes before drawing, so that wanted atlases can be loaded in time for this frame.
    platform_.renderer->keepResident(atlasesWanted());
    // keptHandy_ allows one more call after mayShow_ has become empty, to pass that change on;
    // after that the call is skipped.
    if (!mayShow_.empty() || keptHandy_) platform_.renderer->keepHandy(atlasesHandy());
    keptHandy_ = !mayShow_.empty();
    platform_.renderer->drawFrame(renderList(), clearColor);
}

void Runtime::log(const std::string& line) {
    // Drops the oldest 1000 lines in one go when 2000 are reached, so the costly shift happens
    // once in 1000 lines.
    if (log_.size() >= 2000) log_.erase(log_.begin(), log_.begin() + 1000);
    log_.push_back(line);
}

}  // namespace eng
