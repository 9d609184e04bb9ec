// Just enough of emscripten.h for the web build's slice decoder to run natively under a fuzzer.
#pragma once

#include <chrono>

inline double emscripten_get_now() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
