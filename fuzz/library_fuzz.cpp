// libFuzzer target: the baked art library's reader. An input without the library's magic is
// taken as a payload and wrapped in a right header and checksum, so that mutations reach the
// parser behind the checksum.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/library_io.h"
#include "fuzz_fix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (size < 4 || std::string(reinterpret_cast<const char*>(data), 4) != "QLIB") bytes = fuzzfix::wrapLibrary(bytes);
    eng::Library lib;
    std::string error;
    if (!eng::parseLibrary(bytes.data(), bytes.size(), lib, error) && error.empty()) __builtin_trap();
    for (unsigned char c : error)
        if (c < 0x20 || c == 0x7f) __builtin_trap();   // names from the file come out escaped
    return 0;
}
