#include "calc/bitstring.h"
#include "calc/convert.h"
#include "tests/support/convert_error.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace calc;

struct Case {
    std::string in;
    std::string out;
    friend void PrintTo(const Case &c, std::ostream *os) { *os << '"' << c.in << '"'; }
};

class DecToBinGives : public testing::TestWithParam<Case> {};

TEST_P(DecToBinGives, Bits)
{
    EXPECT_EQ(DecToBin(StrToInt(GetParam().in)), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Octets, DecToBinGives, testing::Values(
    Case{"192", "11000000"}, Case{"168", "10101000"}, Case{"0", "00000000"},
    Case{"1", "00000001"}, Case{"255", "11111111"}, Case{"007", "00000111"},
    Case{" 7", "00000111"}, Case{"$10", "00010000"}, Case{"0x10", "00010000"},
    Case{"$FF", "11111111"},
    // Values from 256 up act as 255; negative values have no set bit.
    Case{"256", "11111111"}, Case{"1000", "11111111"}, Case{"99999", "11111111"},
    Case{"2147483647", "11111111"}, Case{"-5", "00000000"}, Case{"-0", "00000000"},
    Case{"-2147483648", "00000000"}, Case{"$FFFFFFFF", "00000000"}));

TEST(BinToDec, SumsTheFirstEightPositions)
{
    EXPECT_EQ(BinToDec("11000000"), 192);
    EXPECT_EQ(BinToDec("00000000"), 0);
    EXPECT_EQ(BinToDec("11111111"), 255);
    EXPECT_EQ(BinToDec("110000001"), 192);
    EXPECT_EQ(BinToDec("20000000"), 256); // other digits count with their value
    EXPECT_EQ(BinToDec("99999999"), 9 * 255);
}

TEST(BinToDec, FailsNamingTheOffendingCharacter)
{
    const struct {
        std::string bits;
        std::string named;
    } cases[] = {
        {"1100a000", "a"}, {"1100 000", " "}, {"1100-000", "-"},
        {"1100", ""},        // a missing position reads as the empty text
        {"", ""},
        {"1100あ000", "あ"}, // a multi-byte character is named whole
    };
    for (const auto &c : cases)
        EXPECT_TRUE(testsupport::ThrowsConvertError([&] { BinToDec(c.bits); }, c.named)) << c.bits;
}

TEST(BinNot, InvertsAndTreatsEverythingButOneAsUnset)
{
    EXPECT_EQ(BinNot("11111111"), "00000000");
    EXPECT_EQ(BinNot("11110000"), "00001111");
    EXPECT_EQ(BinNot("1x1 2101"), "01011010");
    EXPECT_EQ(BinNot("11"), "00111111");
    EXPECT_EQ(BinNot(""), "11111111");
    EXPECT_EQ(BinNot("0000000011"), "11111111");
}

struct Pair {
    std::string first;
    std::string second;
    std::string andBits;
    std::string orBits;
    friend void PrintTo(const Pair &p, std::ostream *os)
    {
        *os << '"' << p.first << "\", \"" << p.second << '"';
    }
};

class BinaryOperations : public testing::TestWithParam<Pair> {};

TEST_P(BinaryOperations, AndOr)
{
    const Pair &p = GetParam();
    EXPECT_EQ(BinAnd(p.first, p.second), p.andBits);
    EXPECT_EQ(BinOr(p.first, p.second), p.orBits);
}

INSTANTIATE_TEST_SUITE_P(Bits, BinaryOperations, testing::Values(
    Pair{"11000000", "11111111", "11000000", "11111111"},
    Pair{"11000000", "00111111", "00000000", "11111111"},
    Pair{"10101000", "00000000", "00000000", "10101000"},
    // Short texts count as unset beyond their end; only "1" is a set bit.
    Pair{"1111", "11111111", "11110000", "11111111"},
    Pair{"", "1010", "00000000", "10100000"},
    Pair{"12x1", "1111", "10010000", "11110000"},
    Pair{"111111111", "000000001", "00000000", "11111111"}));

} // namespace
