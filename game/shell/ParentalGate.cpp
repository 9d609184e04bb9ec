/*
 * Puts a small quiz between a link and the browser. ask hangs the gate over the document and setUp
 * draws a question and starts the waiting time; from then on ticks open the keypad and presses go
 * to onPress, which collects three digits before judging them. The outcome is a new question, a
 * closed gate or an opened address. The children are found by name, so the names in the art and in
 * this code must agree.
 */
#include "game/shell/ParentalGate.h"

#include "engine/runtime.h"
#include "game/shell/MainClass.h"
#include "game/sound/SoundController.h"

namespace game {
namespace {

eng::DisplayContainer& topOf(eng::Runtime& runtime) {
    // Over the document's screens and the pause overlay, where the tests' paths find it.
    for (int i = 0; i < runtime.stage().numChildren(); ++i)
        if (auto* doc = dynamic_cast<MainClass*>(runtime.stage().getChildAt(i).get())) return *doc;
    // No document on the stage: the gate hangs on the stage itself.
    return runtime.stage();
}

}  // namespace

void ParentalGate::ask(eng::Runtime& runtime, const std::string& address) {
    if (address.empty()) return;
    eng::DisplayContainer& top = topOf(runtime);
    // The name set below is what marks a gate as already up.
    if (top.getChildByName("parentalGate")) return;
    auto gate = std::dynamic_pointer_cast<ParentalGate>(runtime.createClip("ParentalGate"));
    if (!gate) return;   // art without a gate: no link leaves the game
    gate->name = "parentalGate";
    top.addChild(gate);
    // Comes after addChild, because followPointer converts the pointer by the gate's place in the
    // tree.
    gate->setUp(address);
}

void ParentalGate::setUp(const std::string& address) {
    address_ = address;
    const eng::SystemInfo* system = runtime().platform().system;
    // Matches a language that begins with "zh", such as "zh-Hans". Without system information the
    // first set of frames is used.
    chinese_ = system && system->language().rfind("zh", 0) == 0;
    // For a random value from 0 up to but not including 1 the seed lies in 1 to 2147483646, so it
    // is never 0; 0.5 gives 1073741824.
    rng_.seed(static_cast<std::minstd_rand::result_type>(runtime().random() * 2147483646.0) + 1);
    gotoAndStop(1);
    for (const char* text : {"title", "prompt"}) showFrame(text, chinese_ ? 2 : 1);
    if (auto back = getChildByName("btnGateBack"); back && back->isContainer())
        if (auto label = static_cast<eng::DisplayContainer&>(*back).getChildByName("label"); label && label->isClip())
            static_cast<eng::Clip&>(*label).gotoAndStop(chinese_ ? 2 : 1);
    for (int d = 0; d < 10; ++d) {
        auto key = getChildByName("key" + std::to_string(d));
        if (!key) continue;
        showFrame(key->name, d + 1);
        // Makes the key itself the target of a press, not a part inside it; onPress goes by the
        // target's name.
        if (key->isContainer()) static_cast<eng::DisplayContainer&>(*key).mouseChildren = false;
    }
    if (auto back = getChildByName("btnGateBack"); back && back->isContainer())
        static_cast<eng::DisplayContainer&>(*back).mouseChildren = false;
    newQuestion();
    closeKeypad(kQuietToOpenMs);
    addEventListener(eng::EventType::MouseDown, [this](eng::Event& e) {
        if (e.target) onPress(e.target->name);
    });
    addEventListener(eng::EventType::Tick, [this](eng::Event&) {
        openKeypadWhenDue();
        followPointer();
    });
    addEventListener(eng::EventType::MouseMove, [this](eng::Event&) { followPointer(); });
    followPointer();
}

// Where the system pointer is hidden (in a level) the gate shows its own glove, as the pause
// overlay does; under a finger none.
void ParentalGate::followPointer() {
    auto hand = getChildByName("bighand");
    if (!hand) return;
    eng::Point p = globalToLocal(runtime().pointer());
    hand->x = p.x;
    hand->y = p.y;
    hand->mouseEnabled = false;
    // The glove sits right under the pointer and would otherwise catch the presses meant for the
    // keys.
    hand->hitThrough = true;
    if (hand->isContainer()) static_cast<eng::DisplayContainer&>(*hand).mouseChildren = false;
    hand->visible = !runtime().systemPointerVisible();
    hand->alpha = runtime().touchInput() ? 0 : 1;
}

void ParentalGate::showFrame(const std::string& child, int frame) {
    auto c = getChildByName(child);
    if (c && c->isClip()) static_cast<eng::Clip&>(*c).gotoAndStop(frame);
}

void ParentalGate::newQuestion() {
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 3; ++i) {
        digits_[i] = digit(rng_);
        // Frames 1 to 10 hold one language's words and 11 to 20 the other's: 7 is frame 8, or 18
        // in Chinese.
        showFrame("word" + std::to_string(i + 1), digits_[i] + 1 + (chinese_ ? 10 : 0));
        showFrame("dot" + std::to_string(i + 1), 1);
    }
    // wrongInARow_ isn't reset here, so it counts on across questions.
    entered_ = 0;
    wrong_ = false;
}

void ParentalGate::closeKeypad(long long quietMs) {
    keypadOpen_ = false;
    quietMs_ = quietMs;
    lastTapMs_ = runtime().timeMs();
    for (int d = 0; d < 10; ++d)
        if (auto key = getChildByName("key" + std::to_string(d))) key->alpha = 0.35;
}

void ParentalGate::openKeypadWhenDue() {
    // Closed at 5000 with a wait of 1000 and tapped at 5600, the keypad opens on the first tick
    // from 6600.
    if (keypadOpen_ || runtime().timeMs() - lastTapMs_ < quietMs_) return;
    keypadOpen_ = true;
    for (int d = 0; d < 10; ++d)
        if (auto key = getChildByName("key" + std::to_string(d))) key->alpha = 1;
}

void ParentalGate::onPress(const std::string& pressed) {
    // Handled before the keypad check, so the way back works during the wait too.
    if (pressed == "btnGateBack") {
        if (MainClass::soundController) MainClass::soundController->playSound(SoundController::SOUND_CLICK);
        close();
        return;
    }
    if (!keypadOpen_) {
        lastTapMs_ = runtime().timeMs();   // still being tapped: not a grown-up reading
        return;
    }
    // Accepts only "key" plus one digit, which also keeps other children's names out of the
    // arithmetic below.
    if (pressed.size() != 4 || pressed.rfind("key", 0) != 0 || pressed[3] < '0' || pressed[3] > '9') return;
    if (MainClass::soundController) MainClass::soundController->playSound(SoundController::SOUND_CLICK);
    // A wrong digit is only remembered. Asked 4, 0, 7 and given 4, 1, 7, the gate still takes the
    // third tap before it judges, and doesn't show which one was wrong.
    wrong_ = wrong_ || pressed[3] - '0' != digits_[entered_];
    ++entered_;
    showFrame("dot" + std::to_string(entered_), 2);
    if (entered_ < 3) return;
    if (wrong_) {
        if (++wrongInARow_ >= kWrongAnswersToClose) {
            close();
            return;
        }
        // Also sets entered_ back to 0, which keeps the index into digits_ within 0 to 2.
        newQuestion();   // a new question for a new try, once the keypad opens again
        closeKeypad(kQuietAfterWrongMs);
        return;
    }
    // Address and browser are fetched before close, so that nothing is read from the gate once it
    // has left the tree.
    const std::string address = address_;
    eng::Browser* browser = runtime().platform().browser;
    close();
    // A refusal by the platform leaves the game where it is.
    if (browser) (void)browser->openUrl(address);
}

void ParentalGate::close() {
    // The caller is a listener of this very gate, and leaving the tree may release the last other
    // reference to it.
    runtime().keepAlive(shared_from_this());
    if (parent()) parent()->removeChild(this);
}

void registerParentalGate(eng::Runtime& runtime) {
    // ask creates the clip by this name and casts it to ParentalGate, so the binding must be made
    // before the first link is asked for.
    runtime.registry().setFactory("ParentalGate", [](eng::Runtime& rt, const eng::ClipClass* c) -> std::shared_ptr<eng::Clip> {
        return std::make_shared<ParentalGate>(rt, c);
    });
}

}  // namespace game
