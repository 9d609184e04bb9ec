#include "x11_errors.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#ifdef QUOBY_HAVE_X11
#include <X11/Xlib.h>

#include <atomic>
#endif

namespace desktop {

#ifdef QUOBY_HAVE_X11
namespace {

// One bit per request code: each kind of failed request is named once, not at every unmap.
std::atomic<unsigned long long> logged[4];

int onXError(Display*, XErrorEvent* e) {
    // No Xlib call here that talks to the server: the handler runs inside Xlib.
    unsigned code = e->request_code;
    auto bit = 1ull << (code % 64);
    if (!(logged[code / 64].fetch_or(bit) & bit))
        std::fprintf(stderr,
                     "quoby: the X server refused a request (error %u, request %u.%u); going on (told once)\n",
                     static_cast<unsigned>(e->error_code), code, static_cast<unsigned>(e->minor_code));
    return 0;
}

}  // namespace

void keepGoingOnXErrors() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // Replaces SDL's safety net, which restores changed display modes and then hands the error to
    // Xlib's default (exit); the game changes no display mode. SDL's own short-lived handlers
    // save and restore this one.
    XSetErrorHandler(onXError);
}
#else
void keepGoingOnXErrors() {}
#endif

}  // namespace desktop
