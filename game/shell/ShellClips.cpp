#include "game/shell/ShellClips.h"

#include "game/shell/Settings.h"
#include "game/shell/URLHandler.h"

namespace game {
namespace {

// Subscribes a click handler once per instance, however often the frame is reached.
void onClickOnce(eng::Clip& clip, std::function<void(eng::Event&)> handler) {
    if (clip.vars.count("clickBound")) return;
    clip.vars["clickBound"] = 1;
    clip.addEventListener(eng::EventType::Click, std::move(handler));
}

void openSecondPortal(eng::Clip& clip) {
    eng::Runtime* rt = &clip.runtime();
    onClickOnce(clip, [rt](eng::Event&) { URLHandler::open(*rt, settings::kSecondPortalHome); });
}

// The length of a star's pop on the level-up panel (the art's timeline).
constexpr int kStarPopFrames = 32;

}  // namespace

void registerShellClips(eng::Runtime& runtime) {
    auto& reg = runtime.registry();

    // The level-up panel rests empty on frame 1, enters from frame 2 and waits on "middle".
    reg.onFrame("Levelup_371", 1, [](eng::Clip& c) {
        c.stop();
        c.runtime().setSystemPointerVisible(true);
        c.mouseChildren = true;
        c.mouseEnabled = false;
    });
    reg.onFrame("Levelup_371", 2, [](eng::Clip& c) { c.mouseEnabled = false; });
    reg.onFrame("Levelup_371", 14, [](eng::Clip& c) {
        c.stop();
        c.runtime().setSystemPointerVisible(true);
        c.mouseEnabled = true;
    });

    // Presses pass through the cursor to what lies under it.
    reg.onFrame("handcursorcopy_338", 1, [](eng::Clip& c) {
        c.stop();
        c.mouseEnabled = false;
        c.mouseChildren = false;
    });

    // A press anywhere on the button names the button itself.
    reg.onFrame("Mc_pausebuttoncopy_368", 1, [](eng::Clip& c) {
        c.stop();
        c.mouseChildren = false;
        c.buttonMode = true;
    });

    reg.onFrame("_1stpausecopy_369", 1, [](eng::Clip& c) { c.mouseChildren = false; });

    reg.onFrame("MakerLogo_837", 1, [](eng::Clip& c) {
        c.buttonMode = true;
        c.mouseChildren = false;
    });

    reg.onFrame("Symbol2logo_173", 1, [](eng::Clip& c) { c.gotoAndStop(2); });
    reg.onFrame("Symbol2logo_173", 2, [](eng::Clip& c) {
        c.stop();
        eng::Runtime* rt = &c.runtime();
        onClickOnce(c, [rt](eng::Event& e) {
            if (e.target && e.target->name == "btnLogo") URLHandler::open(*rt, settings::kSecondPortalHome);
        });
    });

    for (const char* cls : {"babyquobytext_pr_2", "pr_5"})
        reg.onFrame(cls, 1, [](eng::Clip& c) {
            c.buttonMode = true;
            openSecondPortal(c);
        });

    // Faces stand still on the frame their screen or panel picks.
    for (const char* cls : {"Smiley_result", "Smiley_stars"}) reg.onFrame(cls, 1, [](eng::Clip& c) { c.stop(); });
    // The panel's stars pop in one by one, then stay as they settled.
    for (const char* cls : {"Levelup_star_on1", "Levelup_star_on2", "Levelup_star_on3", "Levelup_star_off1",
                            "Levelup_star_off2", "Levelup_star_off3"})
        reg.onFrame(cls, kStarPopFrames, [](eng::Clip& c) { c.stop(); });

    reg.onFrame("Symbol10811_838", 1, [](eng::Clip& c) { c.buttonMode = true; });

    // A short burst that clears itself: every child is run to its end and taken away.
    reg.onFrame("graphics_19", 8, [](eng::Clip& c) {
        while (c.numChildren() > 0) {
            eng::ObjectPtr child = c.getChildAt(0);
            if (child->isClip()) {
                auto& clip = static_cast<eng::Clip&>(*child);
                clip.gotoAndStop(clip.totalFrames());
            }
            c.runtime().keepAlive(child);
            c.removeChild(child.get());
        }
        c.stop();
    });
}

}  // namespace game
