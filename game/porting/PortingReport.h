// What the porting layer shows of itself to the simulator's `porting` and `log` answers.
#pragma once

#include <string>

#include "engine/json.h"

namespace game {

// Sets "fields" (every field of the porting objects by its name; a handler not made yet shows
// its fields as null) and "calls" ([{"service", "call", "args"}], oldest first). The services are
// "adMediation" (iOS ads and their views), "androidAds", "reachability", "dialogs" and "app" (the
// stage's scale mode and requests to exit).
void describePorting(eng::Json& out);
// The status line: the last message logged before the log froze.
std::string portingStatus();

}  // namespace game
