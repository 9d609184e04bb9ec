#include <algorithm>

#include "engine/display.h"
#include "engine/runtime.h"

namespace eng {

Clip::Clip(Runtime& runtime, const ClipClass* cls) : DisplayContainer(runtime), class_(cls) {
    isClip_ = true;
    if (class_) {
        placed_.resize(class_->placements.size());
        actions_ = runtime.registry().actionsOf(class_->name);
    }
}

std::string Clip::className() const { return class_ ? class_->name : "MovieClip"; }

std::string Clip::currentLabel() const { return class_ ? class_->labelShownAt(frame_) : std::string(); }

std::optional<std::string> Clip::currentFrameLabel() const {
    return class_ ? class_->labelOn(frame_) : std::nullopt;
}

bool Clip::hasLabel(const std::string& label) const { return frameOf(label).has_value(); }

std::optional<int> Clip::frameOf(const std::string& label) const {
    return class_ ? class_->frameOfLabel(label) : std::nullopt;
}

void Clip::gotoAndStop(int frame) {
    playing_ = false;
    moveTo(frame);
}

void Clip::gotoAndPlay(int frame) {
    playing_ = true;
    moveTo(frame);
}

void Clip::gotoAndStop(const std::string& label) {
    if (auto f = frameOf(label)) return gotoAndStop(*f);
    runtime_->log("clip " + name + " (" + className() + ") has no label \"" + label + "\"");
    playing_ = false;
}

void Clip::gotoAndPlay(const std::string& label) {
    if (auto f = frameOf(label)) return gotoAndPlay(*f);
    runtime_->log("clip " + name + " (" + className() + ") has no label \"" + label + "\"");
}

void Clip::nextFrame() {
    playing_ = false;
    moveTo(std::min(frame_ + 1, totalFrames()));
}

void Clip::prevFrame() {
    playing_ = false;
    moveTo(std::max(frame_ - 1, 1));
}

void Clip::enterFirstFrame() {
    if (frame_ == 0) moveTo(1);
}

void Clip::advance() {
    if (!playing_) return;
    moveTo(frame_ >= totalFrames() ? 1 : frame_ + 1);
}

void Clip::moveTo(int frame) {
    frame = std::clamp(frame, 1, totalFrames());
    // A go-to to the frame the clip stands on keeps every child and runs no action.
    if (frame == frame_) return;
    frame_ = frame;
    int generation = ++generation_;
    auto self = shared_from_this();   // an action may drop this clip from the display
    syncChildren(generation);
    if (generation_ != generation || !class_) return;   // a child's frame-1 action moved us on
    if (actions_) {
        auto it = actions_->find(frame);
        if (it != actions_->end()) it->second(*this);
    }
}

void Clip::syncChildren(int generation) {
    if (!class_) return;
    const auto& placements = class_->placements;
    // Placements that do not span the new frame go.
    for (size_t i = 0; i < placements.size(); ++i) {
        Placed& state = placed_[i];
        if (!state.live || placements[i].spans(frame_)) continue;
        if (auto child = state.instance.lock(); child && child->parent() == this) removeChild(child.get());
        state = Placed{};
    }
    // Kept ones follow their keyframes and tweens; new ones are made fresh at their own frame 1.
    for (size_t i = 0; i < placements.size(); ++i) {
        const Placement& p = placements[i];
        if (!p.spans(frame_)) continue;
        Placed& state = placed_[i];
        if (state.live) {
            // Most kept instances hold still on most frames: those are not looked up at all.
            bool changes = false;
            const Keyframe k = p.transformAt(frame_, &changes);
            if (!changes) continue;
            DisplayObject* child = state.instance.lock().get();
            if (child && child->parent() == this) applyTimelineTransform(*child, k, state, false);
            continue;   // removed by code: not made again while its span lasts
        }
        ObjectPtr child = runtime_->makePlaced(p);
        // Display order follows depth; timeline children stay below those added by code.
        int index = 0, n = numChildren();
        for (int k = 0; k < n; ++k) {
            const auto& c = children_[static_cast<size_t>(k)];
            if (c->placementDepth < 0) continue;
            if (c->placementDepth > p.depth) break;
            index = k + 1;
        }
        addChildAt(child, index);
        state.instance = child;
        state.live = true;
        applyTimelineTransform(*child, p.transformAt(frame_), state, true);
        if (p.kind == PlacementKind::Clip) {
            static_cast<Clip&>(*child).enterFirstFrame();
            if (generation_ != generation) return;
        }
    }
}

void Clip::applyTimelineTransform(DisplayObject& child, const Keyframe& k, Placed& state, bool fresh) {
    if (fresh) state.codeOwned = 0;
    // What code has set on the instance sticks: a property that differs from what the timeline last
    // put there belongs to code from then on.
    int bit = 0;
    auto follow = [&](double& value, double& last, double next) {
        unsigned mask = 1u << bit++;
        if (!fresh && value != last) state.codeOwned |= mask;
        if (!(state.codeOwned & mask)) value = next;
        last = value;
    };
    follow(child.x, state.last.x, k.x);
    follow(child.y, state.last.y, k.y);
    follow(child.scaleX, state.last.scaleX, k.scaleX);
    follow(child.scaleY, state.last.scaleY, k.scaleY);
    follow(child.rotation, state.last.rotation, k.rotation);
    follow(child.alpha, state.last.alpha, k.alpha);
}

}  // namespace eng
