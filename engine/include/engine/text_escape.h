// Text that came from outside (a file, a command line) made safe to show: valid UTF-8 passes,
// control characters and bytes that are no UTF-8 become \xNN.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// The length of the valid UTF-8 sequence that starts `s` at `at`, or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF included).
size_t utf8SequenceLength(std::string_view s, size_t at);

// `s` with control characters and invalid bytes written as \xNN.
std::string escapeForDisplay(std::string_view s);

}  // namespace eng
