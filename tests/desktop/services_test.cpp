// The desktop's platform services that can be tried without a screen.
#include <gtest/gtest.h>

#ifdef QUOBY_DESKTOP_EXE

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "sdl_services.h"

namespace {

// Sets or removes an environment variable for one scope.
class EnvVar {
public:
    // The old value is copied before the change, since the text getenv returns may not survive
    // setenv. A null value removes the variable. Only the pointer to the name is kept, so the name
    // must outlive this object; the literals used here do.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable was not set at all, which the destructor restores by removing it.
    std::optional<std::string> old_;
};

TEST(DesktopDialogs, TheAnswerComesLaterNeverInsideTheRequest) {
    // No screen: the box cannot be shown, so it is answered as dismissed.
    EnvVar display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
    // Declared after the variables, so it is destroyed before they are restored.
    desktop::SdlDialogs dialogs;
    std::vector<int> answers;
    dialogs.showChoice("Are you sure to quit game?", "", {"OK", "Cancel"}, [&](int i) { answers.push_back(i); });
    dialogs.showChoice("second", "", {"OK"}, [&](int i) { answers.push_back(10 + i); });
    EXPECT_TRUE(answers.empty()) << "a request made inside a tick is not answered inside it";
    EXPECT_TRUE(dialogs.pending());
    dialogs.runPending();
    EXPECT_FALSE(dialogs.pending());
    // Dismissed is -1. The second callback adds 10, giving 10 - 1 = 9, so the list shows that both
    // were answered, in the order asked.
    EXPECT_EQ(answers, (std::vector<int>{-1, 9}));
}

TEST(DesktopSystemInfo, TellsTheSystemButNotTheMachinesName) {
    desktop::SdlSystemInfo info;
    std::string system = info.systemString();
    EXPECT_EQ(system.rfind(SDL_GetPlatform(), 0), 0u) << system;
    char host[256] = {};
    // A name of three letters or fewer could turn up in the system string by chance, so it is not
    // looked for.
    if (gethostname(host, sizeof host - 1) == 0 && std::string(host).size() > 3) {
        EXPECT_EQ(system.find(host), std::string::npos) << system;
    }
    EXPECT_FALSE(info.language().empty());
    eng::Date local = info.localDate(), utc = info.utcDate();
    EXPECT_GE(local.year, 2024);
    EXPECT_TRUE(local.month >= 1 && local.month <= 12 && local.day >= 1 && local.day <= 31);
    EXPECT_LE(std::abs((local.year * 400 + local.month * 32 + local.day) - (utc.year * 400 + utc.month * 32 + utc.day)),
              400) << "local and UTC days lie at most a day apart";
}

}  // namespace

#endif
