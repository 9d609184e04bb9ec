// Levels 2 to 4 watched at every tick of a whole play, over several seeds: each plate, dish and
// utensil the rules leave on the table is drawn whole (by itself, or by the character whose clip
// shows it then, in the same place), and nothing the level draws stays half transparent for
// longer than a fade.
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/display.h"
#include "levels/level2_player.h"
#include "levels/level3_player.h"
#include "levels/level4_player.h"

namespace {

using shelltest::Player;

// A drawing as shown now: its picture, where it lies on the stage, its alpha there.
struct Drawn {
    const eng::DisplayObject* shape;
    std::string cls;
    eng::Rect box;
    double alpha;
    std::string path;
};

bool hitOrPad(const std::string& cls) {
    return cls.find("#pad") != std::string::npos || cls.find("#hit") != std::string::npos;
}

// Every drawing under `o` that shows (each holder visible, alpha above 0), with its alpha on the stage.
void collect(const eng::DisplayObject& o, double alpha, const std::string& path, std::vector<Drawn>& out) {
    if (!o.visible) return;
    alpha *= o.alpha;
    if (alpha <= 0) return;
    const std::string here = path + "." + (o.name.empty() ? "?" : o.name);
    if (auto* shape = dynamic_cast<const eng::Shape*>(&o)) {
        const std::string cls = shape->className();
        if (!hitOrPad(cls)) out.push_back({&o, cls, o.getBounds(), alpha, here});
        return;
    }
    if (o.isContainer())
        for (const auto& c : static_cast<const eng::DisplayContainer&>(o).children()) collect(*c, alpha, here, out);
}

// The drawings a thing shows when it shows (its hit areas and pads aside), hidden or not.
void pictures(const eng::DisplayObject& o, std::vector<std::pair<std::string, eng::Rect>>& out) {
    if (auto* shape = dynamic_cast<const eng::Shape*>(&o)) {
        if (!hitOrPad(shape->className())) out.push_back({shape->className(), o.getBounds()});
        return;
    }
    if (o.isContainer())
        for (const auto& c : static_cast<const eng::DisplayContainer&>(o).children()) pictures(*c, out);
}

bool near(const eng::Rect& a, const eng::Rect& b, double slack) {
    return std::abs(a.x - b.x) <= slack && std::abs(a.y - b.y) <= slack && std::abs(a.w - b.w) <= slack &&
           std::abs(a.h - b.h) <= slack;
}

bool onStage(const eng::Rect& r) {
    return r.x >= -1 && r.y >= -1 && r.x + r.w <= 801 && r.y + r.h <= 481;
}

// Watches a play tick by tick. `onTable(name)` says whether the rules have the thing on the table now.
class Watch {
public:
    Watch(Player& p, std::vector<std::string> things, std::function<bool(const std::string&)> onTable,
          std::set<std::string> outlines)
        : p_(p), things_(std::move(things)), onTable_(std::move(onTable)), outlines_(std::move(outlines)) {
        p_.afterTick = [this] { look(); };
    }
    ~Watch() { p_.afterTick = nullptr; }

    int ticks = 0;

private:
    eng::ObjectPtr level() {
        std::string error;
        return p_.driver().sim().resolve("@level", error);
    }

    void look() {
        ++ticks;
        auto root = level();
        if (!root) return;
        std::vector<Drawn> drawn;
        collect(*root, 1, "@level", drawn);
        lingering(drawn);
        for (const auto& name : things_) table(*root, name, drawn);
    }

    // Half transparent for longer than a fade (about a second) is a leftover.
    void lingering(const std::vector<Drawn>& drawn) {
        static constexpr int kFade = 30;
        std::map<const eng::DisplayObject*, int> now;
        for (const auto& d : drawn) {
            if (d.alpha >= 1 - 1e-6) continue;
            bool outline = false;
            for (const auto& o : outlines_) outline = outline || d.path.find(o) != std::string::npos;
            if (outline) continue;
            int n = now[d.shape] = seen_.count(d.shape) ? seen_[d.shape] + 1 : 1;
            if (n == kFade + 1)
                ADD_FAILURE() << d.path << " (" << d.cls << ") at alpha " << d.alpha << " for over " << kFade
                              << " ticks, tick " << ticks;
        }
        seen_ = std::move(now);
    }

    // A thing on the table is drawn whole where it lies: itself, or the same picture in its place.
    void table(const eng::DisplayObject& root, const std::string& name, const std::vector<Drawn>& drawn) {
        if (!onTable_(name)) return;
        auto thing = static_cast<const eng::DisplayContainer&>(root).getChildByName(name);
        if (!thing) return;
        std::vector<std::pair<std::string, eng::Rect>> wanted;
        pictures(*thing, wanted);
        for (const auto& [cls, box] : wanted) {
            if (only_ && !only_(name, cls)) continue;
            bool shown = false;
            for (const auto& d : drawn)
                shown = shown || (d.cls == cls && d.alpha >= 1 - 1e-6 && near(d.box, box, 3) && onStage(d.box));
            if (!shown && !reported_.count(name + cls)) {
                reported_.insert(name + cls);
                ADD_FAILURE() << name << " lies on the table but " << cls << " is not drawn whole there, tick " << ticks;
            }
        }
    }

  public:
    // Which of a thing's pictures must show (all when unset): food on a plate is eaten.
    std::function<bool(const std::string&, const std::string&)> only_;

  private:
    Player& p_;
    std::vector<std::string> things_;
    std::function<bool(const std::string&)> onTable_;
    std::set<std::string> outlines_;
    std::map<const eng::DisplayObject*, int> seen_;
    std::set<std::string> reported_;
};

eng::ObjectPtr thingOf(Player& p, const std::string& name) {
    std::string error;
    return p.driver().sim().resolve("@level." + name, error);
}
std::string labelOf(Player& p, const std::string& name) {
    auto* clip = dynamic_cast<const eng::Clip*>(thingOf(p, name).get());
    return clip ? clip->currentLabel() : std::string();
}
// Shown at full strength (itself; its holders are the level's).
bool whole(Player& p, const std::string& name) {
    auto o = thingOf(p, name);
    return o && o->visible && o->alpha >= 1;
}

class TableThings : public ::testing::TestWithParam<int> {};

TEST_P(TableThings, Level2) {
    level2test::Level2 p(GetParam());
    // A place holds its thing once the thing has been put there (until then it is an outline).
    const std::vector<std::string> places = {"tplate", "tbowl", "tdinfork", "tdesfork", "tdinknife", "tdesknife",
                                             "tsoupspoon", "ttbspoon", "tglass", "tnapkin2", "tvegsoup", "trice",
                                             "tcake", "tchicken", "tfish", "twater"};
    std::set<std::string> laid;
    Watch w(p, places,
            [&](const std::string& n) {
                if (laid.count(n)) return true;
                if (whole(p, n) && !p.level()["dragObject"].is_string()) laid.insert(n);
                return false;
            },
            // the places' half-opacity outlines while a thing is carried to them
            [&] {
                std::set<std::string> o;
                for (const auto& n : places) o.insert("@level." + n + ".");
                return o;
            }());
    p.play();
    EXPECT_GT(w.ticks, 200);
    EXPECT_EQ(laid.size(), places.size()) << "every place was laid";
}

TEST_P(TableThings, Level3) {
    level3test::Level3 p(GetParam());
    const std::vector<std::string> things = {"plate1",    "plate2",    "soupspoon1", "soupspoon2", "tbspoon1", "tbspoon2",
                                             "dinfork1",  "dinfork2",  "dinknife1",  "dinknife2",  "desfork1", "desfork2",
                                             "desknife1", "desknife2", "glass1",     "napkin1",    "napkin2",  "bowl1", "bowl2"};
    Watch w(p, things,
            [&](const std::string& n) {
                if (n == "plate1" || n == "plate2") return true;   // the plates never leave the table
                const std::string l = labelOf(p, n);
                return l == "visible" && whole(p, n);
            },
            // where a soup bowl goes back, shown faint while it is carried there; the spot where
            // standing Quoby is put down
            {"@level.pbowl1.", "@level.pbowl2.", "@level.bowl1.", "@level.bowl2.", "@level.hand."});
    // What lies on a plate is eaten, so only the plate itself must stay.
    w.only_ = [](const std::string& n, const std::string& cls) {
        return n.rfind("plate", 0) != 0 || cls == "props/props#plate";
    };
    p.all();
    EXPECT_GT(w.ticks, 1000);
}

TEST_P(TableThings, Level4) {
    level4test::Level4 p(GetParam());
    const std::vector<std::string> things = {"bunch1", "vegsoup", "water",   "cake", "bunch2",
                                             "napkin1", "rice",   "chicken", "fish", "napkin2"};
    Watch w(p, things, [&](const std::string& n) { return labelOf(p, n) != "blank"; }, {});
    p.all();
    EXPECT_GT(w.ticks, 200);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TableThings, ::testing::Values(1, 2, 3));

}  // namespace
