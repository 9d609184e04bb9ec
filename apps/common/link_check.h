// The one check both front ends make before a link leaves the game: an absolute http or https
// address (or, where the front end can hand it on, a mailto address) with no whitespace and no
// control characters, so nothing can be smuggled to the system's opener.
#pragma once

#include <string>

namespace app {

bool isOpenableAddress(const std::string& address, bool allowMailto);

}  // namespace app
