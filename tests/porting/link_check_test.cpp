// The link check both front ends share: the desktop opens web addresses only, the web page mailto
// addresses too; nothing with whitespace or control characters in it leaves the game.
#include <gtest/gtest.h>

#include "link_check.h"

// Each address is judged twice, with the second argument false for the desktop and true for the
// web.
TEST(LinkCheck, OnlyAbsoluteWebAddressesAndOnTheWebMailto) {
    struct Case {
        std::string address;
        bool desktop, web;
    };
    // The address with 3000 letters contains only acceptable characters, so it is its length that
    // must get it refused.
    const Case cases[] = {
        {"https://example.com/games", true, true},
        {"http://example.com", true, true},
        {"HTTPS://Example.com/A", true, true},
        {"mailto:parents@example.com", false, true},
        {"mailto:", false, false},
        {"https://", false, false},
        {"https:///etc/passwd", false, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"ftp://example.com", false, false},
        {"//example.com", false, false},
        {"example.com", false, false},
        {"-https://example.com", false, false},
        {" https://example.com", false, false},
        {"https://example.com/a b", false, false},
        {"https://example.com/a\tb", false, false},
        {"https://example.com/\n--flag", false, false},
        {"https://example.com/\r", false, false},
        {"https://example.com/\x7f", false, false},
        {std::string("https://example.com/\0x", 22), false, false},
        {"mailto:a@example.com?subject=hi there", false, false},
        {"https://example.com/" + std::string(3000, 'a'), false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        // The address is printed on failure, as the table rows have no names.
        EXPECT_EQ(app::isOpenableAddress(c.address, false), c.desktop) << c.address;
        EXPECT_EQ(app::isOpenableAddress(c.address, true), c.web) << c.address;
    }
}
