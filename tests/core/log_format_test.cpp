#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/error_kind.hpp"
#include "core/log_format.hpp"
#include "platform/platform.hpp"

using namespace brakken::core;

TEST(PyFormat, FloatTextMatchesPython) {
    const std::pair<double, const char*> cases[] = {
        {3.0, "3.0"},     {0.1, "0.1"},   {59.99998712539673, "59.99998712539673"},
        {1e16, "1e+16"},  {-2.5, "-2.5"}, {1e-05, "1e-05"},
        {0.0001, "0.0001"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(format_float(v), text) << v;
}

TEST(PyFormat, FixedPointRoundsHalvesToEven) {
    EXPECT_EQ(fmt::format("{:.0f}", 2.5), "2");
    EXPECT_EQ(fmt::format("{:.0f}", 3.5), "4");
    EXPECT_EQ(fmt::format("{:.0f}", 0.5), "0");
    EXPECT_EQ(fmt::format("{:.2f}", 0.125), "0.12");
    EXPECT_EQ(fmt::format("{:5.1f}", 2.25), "  2.2");
    EXPECT_EQ(fmt::format("{:3.0f}", 64.5), " 64");
}

TEST(PyFormat, LeftAlignCountsCodePoints) {
    EXPECT_EQ(ljust("up", 9), "up       ");
    EXPECT_EQ(ljust("위험", 4), "위험  ");  // Python pads to 4 code points, not display columns
    EXPECT_EQ(ljust("downright", 9), "downright");
    EXPECT_EQ(ljust("toolongtext", 9), "toolongtext");
}

TEST(PyFormat, NumbersAndLists) {
    EXPECT_EQ(plain_number(12.0), "12");
    EXPECT_EQ(plain_number(12.5), "12.5");
    EXPECT_EQ(format_text_list({"채찍", "?", "마늘"}), "['채찍', '?', '마늘']");
    EXPECT_EQ(format_text_list({}), "[]");
    EXPECT_EQ(format_int_list({2, 0, 1, 3}), "[2, 0, 1, 3]");
    EXPECT_EQ(or_none(std::nullopt), "None");
}

TEST(ErrorKind, UnqualifiedClassName) {
    EXPECT_EQ(error_kind(std::invalid_argument("x")), "invalid_argument");
    EXPECT_EQ(error_kind(brakken::platform::PlatformError("x")), "PlatformError");
}
