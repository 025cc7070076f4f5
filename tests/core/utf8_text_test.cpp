#include <gtest/gtest.h>

#include <string>

#include "core/utf8_text.hpp"

using namespace brakken::core;

// Well-formed text passes unchanged; each byte that begins no character is shown as \xNN.
TEST(Utf8Text, TellsWellFormedTextAndShowsTheRest) {
    const struct {
        std::string text;
        bool valid;
        std::string shown;
    } cases[] = {
        {"", true, ""},
        {"chest", true, "chest"},
        {"채찍#2", true, "채찍#2"},
        {"\xF0\x9F\x8E\xAE", true, "\xF0\x9F\x8E\xAE"},  // four bytes: U+1F3AE
        {"a\xFF" "b", false, "a\\xFFb"},
        {"\xC0\xAF", false, "\\xC0\\xAF"},                  // an overlong "/"
        {"\xED\xA0\x80", false, "\\xED\\xA0\\x80"},         // a surrogate
        {"\xF4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\xEC\xB1", false, "\\xEC\\xB1"},                  // cut short
        {"\xEC\xB1\x84\xEC", false, "채\\xEC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_utf8(c.text), c.valid) << c.shown;
        EXPECT_EQ(shown_utf8(c.text), c.shown);
    }
}
