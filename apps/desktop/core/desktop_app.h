// The desktop game: a window, the stage drawn into it, the runtime driven in real time.
#pragma once

namespace desktop {

// The whole program; returns its exit status (2: bad command line, 1: cannot start).
int run(int argc, char** argv);

}  // namespace desktop
