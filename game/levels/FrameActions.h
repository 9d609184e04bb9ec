// What the levels' frame actions and rules do to the scene, in one vocabulary for all four: the
// clip that holds an animation, input switches, stopping sounds, and the bindings of a level's
// animations (an action run with the level the clip sits in, still frames, see-through frames,
// props whose frames say who takes a press, passes counted before an ending).
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/runtime.h"

namespace game {

// The object as a clip, or null.
inline eng::Clip* clipOf(eng::DisplayObject* o) { return o && o->isClip() ? static_cast<eng::Clip*>(o) : nullptr; }
inline eng::Clip* clipOf(const eng::ObjectPtr& o) { return clipOf(o.get()); }

// The clip an animation plays in, and moving it on: to a label it then stays on, or one frame.
eng::Clip* holderOf(eng::Clip& c);
void holderTo(eng::Clip& c, const char* label);
void holderOn(eng::Clip& c);

// Whether an object takes a press for itself, and whether its children do.
void setInput(eng::DisplayObject& o, bool self, bool children);
void setInput(const eng::ObjectPtr& o, bool self, bool children);

// Stops these sound effects (a game without sound stops nothing).
void stopSounds(std::initializer_list<int> ids);

// Frames 1 to `frames` of a class stop there.
void stills(eng::ClassRegistry& r, const std::string& cls, int frames);
// Frames 1 to `frames` stop, and the clip never takes a press: one on it reaches what lies below
// (the pointing hand, the name over a thing).
void seeThrough(eng::ClassRegistry& r, const std::string& cls, int frames);

// A prop's frame: whether it stops, and its input switches (-1 leaves a switch as it was).
struct PropFrame {
    bool stop = true;
    int self = -1;
    int children = -1;
};
inline constexpr PropFrame kRest{true, -1, 0};       // stops; its children take nothing
inline constexpr PropFrame kPick{true, 1, 0};        // stops; it takes the press itself
inline constexpr PropFrame kTaken{true, 0, 1};       // stops; only its children take presses
inline constexpr PropFrame kClosed{true, 0, 0};      // stops; nothing of it takes a press
inline constexpr PropFrame kStopSelfOff{true, 0, -1};
inline constexpr PropFrame kSelfOff{false, 0, -1};
inline constexpr PropFrame kSelfOn{false, 1, -1};
inline constexpr PropFrame kChildrenOff{false, -1, 0};
void props(eng::ClassRegistry& r, const std::string& cls, std::initializer_list<std::pair<int, PropFrame>> frames);

// A level's animations, bound to their level: the action runs with the level the clip sits in
// (inside a character, the trolley or a bubble), and not at all outside one.
template <class Level>
struct LevelFrames {
    using Action = void (*)(eng::Clip&, Level&);

    static Level* levelOf(eng::Clip& c) {
        for (eng::DisplayObject* p = c.parent(); p; p = p->parent())
            if (auto* level = dynamic_cast<Level*>(p)) return level;
        return nullptr;
    }
    static void on(eng::ClassRegistry& r, const std::string& cls, int frame, Action act) {
        r.onFrame(cls, frame, [act](eng::Clip& c) {
            if (Level* l = levelOf(c)) act(c, *l);
        });
    }
    static void onEach(eng::ClassRegistry& r, const std::string& cls, std::initializer_list<int> frames, Action act) {
        for (int f : frames) on(r, cls, f, act);
    }
    // An animation that plays `times` passes, counted in the level from its frame 1, and then its
    // ending on its last frame (the count starts again); before that it goes round once more.
    static void passes(eng::ClassRegistry& r, const std::string& cls, int last, int Level::*count, int times, Action ending) {
        r.onFrame(cls, 1, [count](eng::Clip& c) {
            if (Level* l = levelOf(c)) ++(l->*count);
        });
        r.onFrame(cls, last, [count, times, ending](eng::Clip& c) {
            c.stop();
            Level* l = levelOf(c);
            if (!l) return;
            if (l->*count < times) {
                c.gotoAndPlay(1);
                return;
            }
            l->*count = 0;
            ending(c, *l);
        });
    }
};

}  // namespace game
