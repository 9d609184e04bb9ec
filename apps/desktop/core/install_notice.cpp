#include "install_notice.h"

#include <SDL.h>

namespace desktop {

namespace {
constexpr const char* kRemedy = "Installing the game again puts its files right.";
}

Notice cannotStartNotice(const std::string& reason) {
    return {"Quoby's Supper cannot start", "A file of the game is missing or damaged:\n\n" + reason + "\n\n" + kRemedy};
}

Notice leftOutArtNotice(const std::string& reason) {
    return {"Quoby's Supper: pictures are missing",
            "A picture file of the game is damaged, so some of the game is not drawn:\n\n" + reason +
                "\n\nThe game plays on without it. " + kRemedy};
}

bool showNotice(const Notice& notice, SDL_Window* parent) {
    // Needs no SDL_Init: it is shown before the window, and where SDL's video could not start.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, notice.title.c_str(), notice.body.c_str(), parent) == 0;
}

}  // namespace desktop
