// A damaged or incomplete install told to the person at the screen, not only on standard error:
// someone who starts the game from an icon sees no terminal.
#pragma once

#include <string>

struct SDL_Window;

namespace desktop {

struct Notice {
    std::string title, body;
};

// The game cannot start: `reason` names the file and what is wrong with it.
Notice cannotStartNotice(const std::string& reason);
// Art left out while the game plays on.
Notice leftOutArtNotice(const std::string& reason);

// Shows the notice in SDL's message box (it waits for the box to close); false where there is
// no display to show it on.
bool showNotice(const Notice& notice, SDL_Window* parent = nullptr);

}  // namespace desktop
