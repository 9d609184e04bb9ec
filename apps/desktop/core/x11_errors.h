// Under X11 a request that fails because the window manager moved faster than SDL (a window
// unmapped between SDL's query and its answer) is logged once and the game goes on; Xlib's own
// handler would end the program.
#pragma once

namespace desktop {

// Installs the handler when SDL's video runs on X11 (call after SDL_Init); does nothing under
// Wayland or any other driver, or where the build has no Xlib.
void keepGoingOnXErrors();

}  // namespace desktop
