#include "calc/convert.h"
#include "tests/support/convert_error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

using calc::StrToInt;

struct Accepted {
    std::string text;
    std::int32_t value;
    friend void PrintTo(const Accepted &a, std::ostream *os) { *os << '"' << a.text << '"'; }
};

class StrToIntAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(StrToIntAccepts, Value)
{
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntAccepts, testing::Values(
    Accepted{"0", 0}, Accepted{"7", 7}, Accepted{"+7", 7}, Accepted{"-0", 0},
    Accepted{"007", 7}, Accepted{"   42", 42}, Accepted{"-5", -5},
    Accepted{std::string(20, '0') + "1", 1},
    Accepted{"2147483647", 2147483647}, Accepted{"-2147483648", INT32_MIN},
    Accepted{"$10", 16}, Accepted{"x10", 16}, Accepted{"X10", 16},
    Accepted{"0x10", 16}, Accepted{"0X1f", 31}, Accepted{"$ff", 255},
    Accepted{"-$10", 16}, Accepted{"+0x10", 16}, Accepted{" $7fffffff", INT32_MAX},
    Accepted{"$FFFFFFFF", -1}, Accepted{"$80000000", INT32_MIN},
    Accepted{"$000000001", 1}, Accepted{"$00000000FFFFFFFF", -1}));

class StrToIntRejects : public testing::TestWithParam<std::string> {};

TEST_P(StrToIntRejects, WithMessageQuotingTheWholeText)
{
    const std::string &text = GetParam();
    EXPECT_TRUE(testsupport::ThrowsConvertError([&] { StrToInt(text); }, text));
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntRejects, testing::Values(
    "", " ", "   ", "+", "-", "$", "x", "0x", "- 7", "+-7", "--7", "7 ", "7a",
    "\t7", "7\t", "1.5", "1,000", "2147483648", "-2147483649", "99999999999",
    "$100000000", "$fg", "0x 1", "$-1", "１２３", std::string("1\0002", 3)));

TEST(IntToStr, PlainDecimal)
{
    EXPECT_EQ(calc::IntToStr(0), "0");
    EXPECT_EQ(calc::IntToStr(-46), "-46");
    EXPECT_EQ(calc::IntToStr(4294967294), "4294967294");
}

} // namespace
