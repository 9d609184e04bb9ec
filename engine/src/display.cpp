/*
 * Builds the display tree and turns it into draw commands. A container owns its children through
 * shared pointers while each child holds a bare pointer back to its parent, so adding, removing
 * and destroying must keep both sides in step. Adding and removing also tell the runtime that its
 * answer about wanted atlases is stale. Rendering walks down the tree, multiplying matrices and
 * alphas, and appends commands in child order, so later children draw over earlier ones. Hit tests
 * go the other way: the point stays in global coordinates until a leaf maps it into its own space.
 */
#include "engine/display.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render.h"
#include "engine/runtime.h"

namespace eng {

const char* eventTypeName(EventType type) {
    switch (type) {
        case EventType::MouseDown: return "mouseDown";
        case EventType::MouseUp: return "mouseUp";
        case EventType::MouseMove: return "mouseMove";
        case EventType::MouseOver: return "mouseOver";
        case EventType::MouseOut: return "mouseOut";
        case EventType::Click: return "click";
        case EventType::Tick: return "enterFrame";
        case EventType::KeyDown: return "keyDown";
    }
    return "?";
}

// ---- DisplayObject ----

DisplayObject::DisplayObject(Runtime& runtime) : runtime_(&runtime) {}
DisplayObject::~DisplayObject() = default;

// A container without a parent is its own root; a leaf without a parent has none and gives null.
DisplayContainer* DisplayObject::root() {
    DisplayContainer* r = isContainer() ? static_cast<DisplayContainer*>(this) : parent_;
    while (r && r->parent_) r = r->parent_;
    return r;
}

bool DisplayObject::onStage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o == &runtime_->stage();
}

// Each ancestor's matrix goes on the left, so a point passes through the object's own transform
// first and the topmost one last.
Matrix DisplayObject::globalMatrix() const {
    Matrix m = localMatrix();
    for (const DisplayContainer* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

// A null space means global coordinates. An object with nothing in it still reports a position:
// its origin, with zero width and height.
Rect DisplayObject::getBounds(const DisplayObject* space) const {
    Rect local = localBounds();
    if (local.empty()) {
        Point o = localToGlobal({0, 0});
        if (space) o = space->globalToLocal(o);
        return {o.x, o.y, 0, 0};
    }
    Matrix m = globalMatrix();
    if (space) m = space->globalMatrix().inverted() * m;
    return m.applyRect(local);
}

// Compares bounding boxes, not shapes. Edges that just touch count as a hit: boxes spanning 0 to
// 10 and 10 to 20 meet at 10. A box with no extent in either direction hits nothing, which rules
// out empty containers.
bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    Rect a = getBounds(), b = other.getBounds();
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom() &&
           (a.w > 0 || a.h > 0) && (b.w > 0 || b.h > 0);
}

bool DisplayObject::hitTestPoint(double sx, double sy) const { return getBounds().contains({sx, sy}); }

bool DisplayObject::hitsShape(Point) const { return false; }

static int nextListenerId = 1;

// Ids come from one counter shared by all objects. The function sits behind a shared pointer, so
// the copies made in runListeners call the same function object, and it outlives its own removal
// while it runs.
ListenerId DisplayObject::addEventListener(EventType type, Listener listener) {
    ListenerId id = nextListenerId++;
    listeners_.push_back({id, type, std::make_shared<Listener>(std::move(listener))});
    if (type == EventType::Tick) runtime_->subscribeTick(*this);
    return id;
}

void DisplayObject::removeEventListener(ListenerId id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; }),
                     listeners_.end());
}

void DisplayObject::removeEventListeners(EventType type) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.type == type; }),
                     listeners_.end());
}

bool DisplayObject::hasEventListener(EventType type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.type == type; });
}

void DisplayObject::runListeners(Event& event) {
    if (listeners_.empty()) return;
    // A listener may remove itself or others, or drop this object from the display: work on a copy
    // and hold the object alive until all have run.
    auto self = weak_from_this().lock();
    std::vector<Entry> snapshot;
    for (const auto& e : listeners_)
        if (e.type == event.type) snapshot.push_back(e);
    for (const auto& e : snapshot) {
        // Checked again before each call, so a listener removed by an earlier one in this run is
        // skipped. One added during the run is not in the snapshot and waits for the next event.
        bool still = std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& l) { return l.id == e.id; });
        if (!still) continue;
        event.currentTarget = this;
        (*e.fn)(event);
    }
}

void DisplayObject::render(std::vector<DrawCommand>&, const Matrix&, double) const {}

// ---- DisplayContainer ----

DisplayContainer::~DisplayContainer() {
    // Children held elsewhere outlive the container; without this their parent pointer would
    // dangle.
    for (auto& c : children_) c->parent_ = nullptr;
}

ObjectPtr DisplayContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

namespace {
// Names looked up at every tick mostly differ from the children's in length or in their last
// letter (instance12, instance13): those are told apart without a full compare.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && (a.empty() || a.back() == b.back()) && a == b;
}
}  // namespace

ObjectPtr DisplayContainer::getChildByName(const std::string& n) const {
    for (const auto& c : children_)
        if (sameName(c->name, n)) return c;
    return nullptr;
}

// Depth first: a child's whole subtree is searched before its next sibling, so a deep match under
// an early child wins over a direct child further on.
ObjectPtr DisplayContainer::findDescendant(const std::string& n) const {
    for (const auto& c : children_) {
        if (sameName(c->name, n)) return c;
        if (c->isContainer())
            if (auto d = static_cast<const DisplayContainer&>(*c).findDescendant(n)) return d;
    }
    return nullptr;
}

int DisplayContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

// An object counts as containing itself. addChildAt relies on this walk to refuse a child that is
// an ancestor of its new parent, which would close a loop.
bool DisplayContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent()) {
        if (o == this) return true;
    }
    return false;
}

ObjectPtr DisplayContainer::addChild(ObjectPtr child) { return addChildAt(std::move(child), numChildren()); }

ObjectPtr DisplayContainer::addChildAt(ObjectPtr child, int index) {
    // A refused child is returned just like an accepted one, so the return value does not tell
    // whether it was added.
    if (!child || child.get() == this || (child->isContainer() && static_cast<DisplayContainer&>(*child).contains(this)))
        return child;
    // Already a child here: only the order changes, so the atlases wanted stay the same and the
    // runtime is not told.
    if (child->parent_ == this) {
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return child;
    }
    // The old parent must let go first, or the object would sit in two child lists with one parent
    // pointer. The argument keeps it alive in between.
    if (child->parent_) child->parent_->removeChild(child.get());
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    runtime_->displayChanged();
    return child;
}

ObjectPtr DisplayContainer::removeChild(const DisplayObject* child) {
    int i = getChildIndex(child);
    return i < 0 ? nullptr : removeChildAt(i);
}

ObjectPtr DisplayContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    // Taken before the erase, which may drop the last other reference.
    ObjectPtr c = children_[static_cast<size_t>(index)];
    children_.erase(children_.begin() + index);
    c->parent_ = nullptr;
    runtime_->displayChanged();
    // Removed inside one of its own handlers or frame actions: it lives until the handler returns.
    runtime_->keepAlive(c);
    return c;
}

void DisplayContainer::removeAllChildren() {
    while (!children_.empty()) removeChildAt(numChildren() - 1);
}

// The index is the final position, counted after the child has been taken out: with A, B, C,
// moving A to 1 gives B, A, C.
void DisplayContainer::setChildIndex(const DisplayObject* child, int index) {
    int i = getChildIndex(child);
    if (i < 0) return;
    ObjectPtr c = children_[static_cast<size_t>(i)];
    children_.erase(children_.begin() + i);
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, c);
}

// Invisible children count too. Nested rotations box what is already a box, so the result can be
// larger than the area drawn.
Rect DisplayContainer::localBounds() const {
    Rect r;
    for (const auto& c : children_) r = r.united(c->localMatrix().applyRect(c->localBounds()));
    return r;
}

// The point is global and passes down unchanged, since each leaf inverts its own global matrix.
bool DisplayContainer::hitsShape(Point p) const {
    for (const auto& c : children_)
        if (c->visible && c->hitsShape(p)) return true;
    return false;
}

// Does not look at its own visible flag; the caller does that for the object it renders.
void DisplayContainer::render(std::vector<DrawCommand>& out, const Matrix& parentMatrix, double parentAlpha) const {
    Matrix m = parentMatrix * localMatrix();
    double a = parentAlpha * alpha;
    if (a <= 0.0) return;
    // Marks where this subtree's commands begin, so that a backdrop flags its own and leaves those
    // already in the list alone.
    const size_t first = out.size();
    for (const auto& c : children_)
        if (c->visible) c->render(out, m, a);
    if (backdrop)
        for (size_t i = first; i < out.size(); ++i) out[i].backdrop = true;
}

// ---- Shape ----

// The point in an object's own space; none where the object is squashed flat (a scale of 0), so
// that it is hit nowhere rather than everywhere.
static std::optional<Point> localPoint(const DisplayObject& o, Point p) {
    Matrix m = o.globalMatrix();
    if (std::fabs(m.determinant()) < 1e-12) return std::nullopt;
    return m.inverted().apply(p);
}

bool Shape::hitsShape(Point p) const {
    if (!drawing_ || !visible) return false;
    auto local = localPoint(*this, p);
    return local && drawing_->mask.test(*local);
}

// The quad is pw by ph atlas pixels; the sprite's scale and offset bring it into the drawing's
// units. At scale 0.5 and x -10, a sprite 100 pixels wide covers -10 to 40.
static void emitSprite(std::vector<DrawCommand>& out, const Sprite& s, const Matrix& m, double alpha,
                       uint32_t tint = 0xffffffff) {
    if (s.atlas < 0 || s.pw <= 0 || s.ph <= 0 || alpha <= 0) return;
    DrawCommand cmd;
    cmd.atlas = s.atlas;
    cmd.px = s.px; cmd.py = s.py; cmd.pw = s.pw; cmd.ph = s.ph;
    cmd.matrix = m * Matrix{s.scale, 0, 0, s.scale, s.x, s.y};
    cmd.alpha = static_cast<float>(alpha);
    cmd.tint = tint;
    out.push_back(cmd);
}

void Shape::render(std::vector<DrawCommand>& out, const Matrix& parentMatrix, double parentAlpha) const {
    if (!drawing_) return;
    emitSprite(out, drawing_->sprite, parentMatrix * localMatrix(), parentAlpha * alpha);
}

// ---- TextField ----

TextField::TextField(Runtime& runtime, TextSpec s) : DisplayObject(runtime), text(s.text), spec(std::move(s)) {}

bool TextField::hitsShape(Point p) const {
    if (!visible) return false;
    auto local = localPoint(*this, p);
    return local && localBounds().contains(*local);
}

// Decodes UTF-8 into code points; a bad byte stands for itself.
static std::vector<uint32_t> codePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 110 means 2, 1110 means 3, 11110 means 4. A
        // sequence running past the end of the string falls back to single bytes.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + n > s.size()) n = 1;
        // Keeps the lead byte's payload bits. For C3 A9, n is 2 and the mask 1F, leaving 3;
        // shifting by 6 and adding 29 hex gives E9.
        uint32_t cp = n == 1 ? c : c & (0xff >> (n + 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Sets the text as a single line in two passes: the first measures the width for alignment, the
// second emits glyphs. Both skip characters the font lacks, so the measured width matches what is
// drawn.
void TextField::render(std::vector<DrawCommand>& out, const Matrix& parentMatrix, double parentAlpha) const {
    const Library* lib = runtime_->hasLibrary() ? &runtime_->library() : nullptr;
    if (!lib) return;
    const Font* font = lib->findFont(spec.font);
    if (!font) font = lib->defaultFont();
    if (!font || font->size <= 0) return;
    double k = spec.size / font->size;
    auto cps = codePoints(text);
    double width = 0;
    for (auto cp : cps) {
        auto g = font->glyphs.find(cp);
        if (g != font->glyphs.end()) width += g->second.advance * k;
    }
    // Text 60 wide in a field of 100 starts at 0, 20 or 40 for left, centre and right. Text wider
    // than the field gives a negative start and overhangs.
    double pen = 0;
    if (spec.align == TextAlign::Center) pen = (spec.width - width) / 2;
    else if (spec.align == TextAlign::Right) pen = spec.width - width;
    double baseline = (spec.height - font->lineHeight * k) / 2 + font->ascent * k;
    Matrix m = parentMatrix * localMatrix();
    double a = parentAlpha * alpha;
    for (auto cp : cps) {
        auto g = font->glyphs.find(cp);
        if (g == font->glyphs.end()) continue;
        emitSprite(out, g->second.sprite, m * Matrix{k, 0, 0, k, pen, baseline}, a, spec.color);
        pen += g->second.advance * k;
    }
}

// ---- Picture ----

Picture::Picture(Runtime& runtime, std::vector<DrawCommand> commands, Rect bounds)
    : DisplayObject(runtime), commands_(std::move(commands)), bounds_(bounds) {}

bool Picture::hitsShape(Point p) const {
    if (!visible) return false;
    auto local = localPoint(*this, p);
    return local && bounds_.contains(*local);
}

void Picture::render(std::vector<DrawCommand>& out, const Matrix& parentMatrix, double parentAlpha) const {
    Matrix m = parentMatrix * localMatrix();
    double a = parentAlpha * alpha;
    if (a <= 0) return;
    // Works on copies, so the stored commands stay relative to the picture and can be drawn again
    // under another transform.
    for (DrawCommand c : commands_) {
        c.matrix = m * c.matrix;
        c.alpha = static_cast<float>(c.alpha * a);
        out.push_back(c);
    }
}

// Freezes the object's current look as commands in global coordinates, with bounds in that same
// space. The object's own alpha is baked in, its ancestors' is not. The caller must add the
// picture to a container for it to show.
std::shared_ptr<Picture> takePicture(const DisplayObject& object, Rect bounds) {
    std::vector<DrawCommand> cmds;
    Matrix parent = object.parent() ? object.parent()->globalMatrix() : Matrix{};
    if (object.visible) object.render(cmds, parent, 1.0);
    // Keep what falls inside the picture's bounds.
    std::vector<DrawCommand> kept;
    for (const auto& c : cmds) {
        Rect r = c.matrix.applyRect({0, 0, static_cast<double>(c.pw), static_cast<double>(c.ph)});
        // A command that only partly overlaps is kept whole; nothing is clipped to the bounds.
        if (r.intersects(bounds)) kept.push_back(c);
    }
    auto pic = std::make_shared<Picture>(object.runtime(), std::move(kept), bounds);
    pic->name = object.runtime().generateName();
    return pic;
}

}  // namespace eng
