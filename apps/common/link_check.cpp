#include "link_check.h"

#include <cctype>

namespace app {

bool isOpenableAddress(const std::string& address, bool allowMailto) {
    if (address.empty() || address.size() > 2048) return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return false;   // spaces, tabs, new lines, other control characters
    std::string scheme;
    for (char c : address.substr(0, 8)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t rest = 0;
    if (scheme.rfind("https://", 0) == 0) rest = 8;
    else if (scheme.rfind("http://", 0) == 0) rest = 7;
    else if (allowMailto && scheme.rfind("mailto:", 0) == 0) rest = 7;
    else return false;
    // Something after the scheme; for the web, a host that does not start with a slash.
    return address.size() > rest && address[rest] != '/';
}

}  // namespace app
