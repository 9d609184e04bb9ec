// The shell's screens: title, instructions, credits, the page before each level, win and lose.
// Each reacts only to presses on its own buttons and asks the document for the next screen.
#pragma once

#include <string>

#include "engine/display.h"

namespace game {

class MainClass;

// What the screens share: one press subscription, made at most once, and the way to the document.
class Screen : public eng::Clip {
public:
    using eng::Clip::Clip;
    virtual void init() = 0;
    bool subscribed() const { return listener_ >= 0; }

protected:
    void subscribe(eng::EventType type);
    void unsubscribe();
    virtual void onPress(const std::string& pressed) = 0;
    MainClass* doc() const;
    void click() const;   // the buttons' click sound

private:
    eng::ListenerId listener_ = -1;
};

class Welcome : public Screen {
public:
    using Screen::Screen;
    void init() override;
    void remove() { unsubscribe(); }

protected:
    void onPress(const std::string& pressed) override;
};

class Instruction : public Screen {
public:
    using Screen::Screen;
    void init() override;
    void removeListeners() { unsubscribe(); }

protected:
    void onPress(const std::string& pressed) override;
};

class CreditScreen : public Screen {
public:
    using Screen::Screen;
    void init() override;
    void removeListeners() { unsubscribe(); }

protected:
    void onPress(const std::string& pressed) override;
};

// One page per level: frame N shows how level N is played. The page is made for the level to
// come (each page's art lies apart, so the screen holds only the one it shows).
class Tutorial : public Screen {
public:
    using Screen::Screen;
    void init() override;
    void remove() { unsubscribe(); }
    static std::string pageClass(int level) { return "Tutorial_page" + std::to_string(level); }

protected:
    void onPress(const std::string& pressed) override;
};

// Shared by the two result screens: the final score and the face.
class ResultScreen : public Screen {
public:
    using Screen::Screen;
    void remove() { unsubscribe(); }

protected:
    void updateScore();
    virtual int faceFrame() = 0;
};

class YouWin : public ResultScreen {
public:
    using ResultScreen::ResultScreen;
    void init() override;

protected:
    void onPress(const std::string& pressed) override;
    int faceFrame() override;
};

class YouLose : public ResultScreen {
public:
    using ResultScreen::ResultScreen;
    void init() override;

protected:
    void onPress(const std::string& pressed) override;
    int faceFrame() override { return 4; }
};

// Binds the screens' clip classes to these classes.
void registerScreens(eng::Runtime& runtime);

}  // namespace game
