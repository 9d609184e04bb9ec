// The game's own baked art library, loaded once for the tests that read its clips and rigs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/library.h"
#include "engine/library_io.h"

namespace testlib {

inline const eng::Library& gameLibrary() {
    static std::unique_ptr<eng::Library> lib = [] {
        std::string error;
        auto l = eng::loadLibraryDeferred(std::string(QUOBY_TEST_ASSETS) + "/art", error);
        EXPECT_TRUE(l) << error;
        return l;
    }();
    return *lib;
}

}  // namespace testlib
