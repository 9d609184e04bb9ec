// A small art library built in code, for runtime tests that need exact timelines.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "engine/library.h"
#include "engine/recording.h"
#include "engine/runtime.h"

namespace testlib {

// A filled rectangle drawing with a solid hit mask (or an empty one when `solid` is false).
inline eng::Drawing box(const std::string& name, double x, double y, double w, double h, bool solid = true) {
    eng::Drawing d;
    d.name = name;
    d.bounds = {x, y, w, h};
    d.mask.x = x;
    d.mask.y = y;
    d.mask.cell = 1;
    d.mask.reset(static_cast<int>(w), static_cast<int>(h), solid);
    return d;
}

class Builder {
public:
    explicit Builder(std::shared_ptr<eng::Library> lib = std::make_shared<eng::Library>()) : lib_(std::move(lib)) {}

    Builder& drawing(eng::Drawing d) {
        lib_->drawings[d.name] = std::move(d);
        return *this;
    }
    Builder& cls(const std::string& name, int frames) {
        auto& c = lib_->classes[name];
        c.name = name;
        c.totalFrames = frames;
        current_ = &c;
        return *this;
    }
    Builder& label(int frame, const std::string& label) {
        current_->labels.emplace_back(frame, label);
        std::sort(current_->labels.begin(), current_->labels.end());
        return *this;
    }
    // Places a clip, drawing or text on frames [from, to] at (x, y).
    Builder& place(eng::PlacementKind kind, const std::string& name, const std::string& symbol, int from, int to,
                   double x = 0, double y = 0) {
        eng::Placement p;
        p.id = nextId_++;
        p.depth = static_cast<int>(current_->placements.size());
        p.kind = kind;
        p.name = name;
        p.symbol = symbol;
        p.from = from;
        p.to = to;
        eng::Keyframe k;
        k.frame = from;
        k.x = x;
        k.y = y;
        p.keys.push_back(k);
        current_->placements.push_back(p);
        return *this;
    }
    Builder& clip(const std::string& name, const std::string& symbol, int from, int to, double x = 0, double y = 0) {
        return place(eng::PlacementKind::Clip, name, symbol, from, to, x, y);
    }
    Builder& shape(const std::string& symbol, int from, int to, double x = 0, double y = 0) {
        return place(eng::PlacementKind::Drawing, "", symbol, from, to, x, y);
    }
    // Adds a keyframe to the last placement.
    Builder& key(int frame, double x, double y, bool tween = false, double alpha = 1) {
        auto& p = current_->placements.back();
        if (!p.keys.empty() && p.keys.back().frame == frame) p.keys.pop_back();
        eng::Keyframe k;
        k.frame = frame;
        k.x = x;
        k.y = y;
        k.alpha = alpha;
        k.tween = tween;
        p.keys.push_back(k);
        return *this;
    }
    Builder& tweenFromHere() {
        current_->placements.back().keys.back().tween = true;
        return *this;
    }
    std::shared_ptr<eng::Library> library() const { return lib_; }

private:
    std::shared_ptr<eng::Library> lib_;
    eng::ClipClass* current_ = nullptr;
    int nextId_ = 1;
};

// A runtime on recording backends.
struct World {
    eng::RecordingAudio audio{""};
    eng::RecordingBrowser browser;
    eng::RecordingDialogs dialogs;
    eng::FixedSystemInfo system;
    eng::RecordingApp app;
    eng::RecordingNetwork network;
    std::unique_ptr<eng::Runtime> runtime;

    World() {
        eng::Platform p;
        p.audio = &audio;
        p.browser = &browser;
        p.dialogs = &dialogs;
        p.system = &system;
        p.app = &app;
        p.network = &network;
        runtime = std::make_unique<eng::Runtime>(p, 7);
    }
    eng::Runtime& rt() { return *runtime; }
    // Sets the library; fails the test on a mismatch.
    bool use(const std::shared_ptr<eng::Library>& lib) {
        std::string error;
        return runtime->setLibrary(lib, error);
    }
    // A clip of `cls` put on the stage and entered on its frame 1.
    std::shared_ptr<eng::Clip> show(const std::string& cls) {
        auto c = runtime->makeClip(cls);
        runtime->stage().addChild(c);
        c->enterFirstFrame();
        return c;
    }
};

}  // namespace testlib
