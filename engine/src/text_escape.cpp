/*
 * Makes arbitrary bytes fit to show as text: well-formed UTF-8 is copied through, while control
 * characters and bytes that start no valid sequence become \xNN. The escaper walks the string and
 * asks the sequence check for a length at each position, where 0 means invalid.
 */
#include "engine/text_escape.h"

#include <cstdio>

namespace eng {

// The caller must pass at < s.size(), since the first byte is read unchecked.
size_t utf8SequenceLength(std::string_view s, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(at);
    if (c < 0x80) return 1;
    size_t len = 0;
    unsigned cp = 0;
    if (c >= 0xc2 && c <= 0xdf) len = 2, cp = c & 0x1f;
    else if (c >= 0xe0 && c <= 0xef) len = 3, cp = c & 0x0f;
    else if (c >= 0xf0 && c <= 0xf4) len = 4, cp = c & 0x07;
    else return 0;
    if (s.size() - at < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        unsigned char k = byte(at + i);
        if ((k & 0xc0) != 0x80) return 0;
        cp = cp << 6 | (k & 0x3f);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    return len;
}

std::string escapeForDisplay(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = utf8SequenceLength(s, i);
        if (len == 0 || c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
            // Skips one byte only, so e2 82 41 gives \xe2\x82A and the valid A survives.
            ++i;
        } else {
            out.append(s.substr(i, len));
            i += len;
        }
    }
    return out;
}

}  // namespace eng
