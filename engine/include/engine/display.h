// The display list: objects, containers, clips with timelines, drawings, text fields and
// pictures; events with bubbling.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/library.h"

namespace eng {

class Runtime;
class DisplayObject;
class DisplayContainer;
class Clip;
struct DrawCommand;

using ObjectPtr = std::shared_ptr<DisplayObject>;

enum class EventType { MouseDown, MouseUp, MouseMove, MouseOver, MouseOut, Click, Tick, KeyDown };
const char* eventTypeName(EventType type);

enum class Key { Back, Home };

struct Event {
    EventType type = EventType::Tick;
    ObjectPtr target;               // where the event was dispatched
    DisplayObject* currentTarget = nullptr;   // whose listener runs now
    double stageX = 0, stageY = 0;
    Key key = Key::Back;
    bool propagationStopped = false;
    void stopPropagation() { propagationStopped = true; }
};

using Listener = std::function<void(Event&)>;
using ListenerId = int;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    explicit DisplayObject(Runtime& runtime);
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Runtime& runtime() const { return *runtime_; }

    // Public state, read and written directly.
    std::string name;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool visible = true;
    bool mouseEnabled = true;       // takes pointer input for itself
    // The pointer sees through it and its children to what lies beneath (cursors, pointing hands,
    // a carried thing); other objects that refuse input name their nearest enclosing taker.
    bool hitThrough = false;
    bool buttonMode = false;        // the hand-shaped pointer shows over it
    // What lies behind the scene (a room's wall and floor): where a screen is wider or taller
    // than the stage, the margins beside it continue only what backdrops draw.
    bool backdrop = false;

    virtual const char* kind() const { return "DisplayObject"; }
    virtual std::string className() const { return kind(); }
    virtual bool isContainer() const { return false; }
    bool isClip() const { return isClip_; }

    DisplayContainer* parent() const { return parent_; }
    DisplayContainer* root();       // the topmost ancestor (the stage when on display)
    bool onStage() const;

    Matrix localMatrix() const { return Matrix::compose(x, y, scaleX, scaleY, rotation); }
    Matrix globalMatrix() const;    // local to stage
    Point localToGlobal(Point p) const { return globalMatrix().apply(p); }
    Point globalToLocal(Point p) const { return globalMatrix().inverted().apply(p); }
    // Converts a point from this object's coordinates into `other`'s.
    Point localToLocal(Point p, const DisplayObject& other) const { return other.globalToLocal(localToGlobal(p)); }

    // Bounds of the content in local coordinates, hidden parts included.
    virtual Rect localBounds() const { return {}; }
    // Bounds in the coordinates of `space` (nullptr: the stage).
    Rect getBounds(const DisplayObject* space = nullptr) const;
    bool hitTestObject(const DisplayObject& other) const;          // bounding boxes overlap
    bool hitTestPoint(double stageX, double stageY) const;         // point in bounding box
    // Whether the drawn shape covers the stage point (visible parts only).
    virtual bool hitsShape(Point stagePoint) const;

    // Events.
    ListenerId addEventListener(EventType type, Listener listener);
    void removeEventListener(ListenerId id);
    void removeEventListeners(EventType type);
    bool hasEventListener(EventType type) const;
    // Runs this object's listeners for the event (no bubbling).
    void runListeners(Event& event);

    // Drawing: appends draw commands for this object and its visible children.
    virtual void render(std::vector<DrawCommand>& out, const Matrix& parentMatrix, double parentAlpha) const;

    // Bookkeeping of the timeline that placed this object.
    int placementId = -1;           // -1: added by code
    int placementDepth = -1;
    long long createdInPass = -1;   // the frame-advance pass during which it was made

protected:
    friend class DisplayContainer;
    Runtime* runtime_;
    DisplayContainer* parent_ = nullptr;
    bool isClip_ = false;

private:
    struct Entry { ListenerId id; EventType type; std::shared_ptr<Listener> fn; };
    std::vector<Entry> listeners_;
};

class DisplayContainer : public DisplayObject {
public:
    explicit DisplayContainer(Runtime& runtime) : DisplayObject(runtime) {}
    ~DisplayContainer() override;

    bool mouseChildren = true;      // its children take pointer input
    const char* kind() const override { return "Container"; }
    bool isContainer() const override { return true; }

    const std::vector<ObjectPtr>& children() const { return children_; }
    int numChildren() const { return static_cast<int>(children_.size()); }
    ObjectPtr getChildAt(int index) const;
    ObjectPtr getChildByName(const std::string& name) const;
    // Depth first in display order.
    ObjectPtr findDescendant(const std::string& name) const;
    int getChildIndex(const DisplayObject* child) const;     // -1 if not a child
    bool contains(const DisplayObject* object) const;        // itself or a descendant

    // Adding a child that has a parent takes it from there first.
    ObjectPtr addChild(ObjectPtr child);
    ObjectPtr addChildAt(ObjectPtr child, int index);
    ObjectPtr removeChild(const DisplayObject* child);
    ObjectPtr removeChildAt(int index);
    void removeAllChildren();
    void setChildIndex(const DisplayObject* child, int index);

    Rect localBounds() const override;
    bool hitsShape(Point stagePoint) const override;
    void render(std::vector<DrawCommand>& out, const Matrix& parentMatrix, double parentAlpha) const override;

protected:
    std::vector<ObjectPtr> children_;
};

// A placed picture of the art.
class Shape : public DisplayObject {
public:
    Shape(Runtime& runtime, const Drawing* drawing) : DisplayObject(runtime), drawing_(drawing) {}
    const char* kind() const override { return "Shape"; }
    std::string className() const override { return drawing_ ? drawing_->name : "Shape"; }
    const Drawing* drawing() const { return drawing_; }
    Rect localBounds() const override { return drawing_ ? drawing_->bounds : Rect{}; }
    bool hitsShape(Point stagePoint) const override;
    void render(std::vector<DrawCommand>& out, const Matrix& parentMatrix, double parentAlpha) const override;

private:
    const Drawing* drawing_;
};

class TextField : public DisplayObject {
public:
    TextField(Runtime& runtime, TextSpec spec);
    const char* kind() const override { return "TextField"; }
    std::string text;
    TextSpec spec;
    Rect localBounds() const override { return {0, 0, spec.width, spec.height}; }
    bool hitsShape(Point stagePoint) const override;
    void render(std::vector<DrawCommand>& out, const Matrix& parentMatrix, double parentAlpha) const override;
};

// A frozen picture of a subtree, as it looked when it was taken.
class Picture : public DisplayObject {
public:
    Picture(Runtime& runtime, std::vector<DrawCommand> commands, Rect bounds);
    const char* kind() const override { return "Bitmap"; }
    Rect localBounds() const override { return bounds_; }
    bool hitsShape(Point stagePoint) const override;
    void render(std::vector<DrawCommand>& out, const Matrix& parentMatrix, double parentAlpha) const override;
    const std::vector<DrawCommand>& commands() const { return commands_; }

private:
    std::vector<DrawCommand> commands_;
    Rect bounds_;
};

// Draws `object` and its subtree, as seen on the stage, into a picture of `bounds` (stage units).
std::shared_ptr<Picture> takePicture(const DisplayObject& object, Rect bounds);

using FrameAction = std::function<void(Clip&)>;

// A clip: a container with a timeline of frames, labels, placements and frame actions.
class Clip : public DisplayContainer {
public:
    // A clip of a library class (nullptr: an empty one-frame clip).
    Clip(Runtime& runtime, const ClipClass* cls);
    const char* kind() const override { return "MovieClip"; }
    std::string className() const override;
    const ClipClass* clipClass() const { return class_; }

    int currentFrame() const { return frame_; }
    int totalFrames() const { return class_ ? class_->totalFrames : 1; }
    bool isPlaying() const { return playing_; }
    std::string currentLabel() const;                  // shown: last label at or before
    std::optional<std::string> currentFrameLabel() const;   // carried by this frame
    bool hasLabel(const std::string& label) const;
    std::optional<int> frameOf(const std::string& label) const;

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);
    // A label the clip lacks leaves it where it is (and reports it through the runtime's log).
    void gotoAndStop(const std::string& label);
    void gotoAndPlay(const std::string& label);
    void nextFrame();
    void prevFrame();

    // Variables that frame actions keep on the clip itself.
    std::map<std::string, double> vars;

    // First step of a new instance: builds frame 1 and runs its action. Called by whoever creates
    // the clip once it is in place (the timeline does it for the clips it places).
    void enterFirstFrame();
    // One frame on (wrapping), as a tick does for a playing clip.
    void advance();

private:
    // Per placement (by its index in the class): the instance it made, and what the timeline last
    // set on it.
    struct Placed {
        std::weak_ptr<DisplayObject> instance;
        bool live = false;
        Keyframe last;
        unsigned codeOwned = 0;
    };
    void moveTo(int frame);
    void syncChildren(int generation);
    // What the timeline puts on the instance at this frame (`k`), where code has not taken over.
    void applyTimelineTransform(DisplayObject& child, const Keyframe& k, Placed& state, bool fresh);

    const ClipClass* class_;
    int frame_ = 0;                 // 0: not yet on a frame
    bool playing_ = true;
    int generation_ = 0;            // bumped by every playhead move, to notice nested moves
    std::vector<Placed> placed_;
    const std::map<int, FrameAction>* actions_ = nullptr;
};

}  // namespace eng
