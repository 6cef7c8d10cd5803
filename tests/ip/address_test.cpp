#include "ip/address.h"
#include "ip/grammar.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Text {
    std::string text;
    std::string canonical; // empty: refused
    std::string full;
    friend void PrintTo(const Text &t, std::ostream *os) { *os << '"' << t.text << '"'; }
};

class V4Text : public testing::TestWithParam<Text> {};

TEST_P(V4Text, ParsesAndFormats)
{
    const auto &t = GetParam();
    const auto parsed = ip::ParseV4(t.text);
    if (t.canonical.empty()) {
        EXPECT_FALSE(parsed);
        EXPECT_FALSE(ip::ParseAddress(t.text));
        return;
    }
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->family, ip::Family::V4);
    EXPECT_EQ(ip::Format(*parsed), t.canonical);
    EXPECT_EQ(ip::FormatFull(*parsed), t.canonical);
    EXPECT_EQ(ip::ParseAddress(t.text), parsed);
    EXPECT_FALSE(ip::ParseV6(t.text));
}

INSTANTIATE_TEST_SUITE_P(Accepted, V4Text, testing::Values(
    Text{"0.0.0.0", "0.0.0.0", ""},
    Text{"255.255.255.255", "255.255.255.255", ""},
    Text{"192.0.2.1", "192.0.2.1", ""},
    Text{"10.0.100.9", "10.0.100.9", ""},
    Text{"1.20.199.250", "1.20.199.250", ""}));

INSTANTIATE_TEST_SUITE_P(Refused, V4Text, testing::Values(
    Text{"", "", ""}, Text{"1.2.3", "", ""}, Text{"1.2.3.4.5", "", ""},
    Text{"1.2.3.", "", ""}, Text{".1.2.3", "", ""}, Text{"1..2.3", "", ""},
    Text{"256.0.0.0", "", ""}, Text{"1.2.3.300", "", ""}, Text{"1.2.3.1000", "", ""},
    Text{"01.2.3.4", "", ""}, Text{"1.2.3.00", "", ""}, Text{"1.2.3.010", "", ""},
    Text{" 1.2.3.4", "", ""}, Text{"1.2.3.4 ", "", ""}, Text{"1.2.3.4\n", "", ""},
    Text{"+1.2.3.4", "", ""}, Text{"1.2.3.-4", "", ""}, Text{"0x1.2.3.4", "", ""},
    Text{"1.2.3.4/24", "", ""}, Text{"1234", "", ""}, Text{"1.2.3.4a", "", ""},
    Text{std::string("1.2.3.4\0", 8), "", ""}));

class V6Text : public testing::TestWithParam<Text> {};

TEST_P(V6Text, ParsesAndFormats)
{
    const auto &t = GetParam();
    const auto parsed = ip::ParseV6(t.text);
    if (t.canonical.empty()) {
        EXPECT_FALSE(parsed);
        EXPECT_FALSE(ip::ParseAddress(t.text));
        return;
    }
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->family, ip::Family::V6);
    EXPECT_EQ(ip::Format(*parsed), t.canonical);
    EXPECT_EQ(ip::FormatFull(*parsed), t.full);
    EXPECT_EQ(ip::ParseAddress(t.text), parsed);
    EXPECT_EQ(ip::ParseV6(ip::Format(*parsed)), parsed);
    EXPECT_EQ(ip::ParseV6(ip::FormatFull(*parsed)), parsed);
}

INSTANTIATE_TEST_SUITE_P(Accepted, V6Text, testing::Values(
    Text{"::", "::", "0000:0000:0000:0000:0000:0000:0000:0000"},
    Text{"::1", "::1", "0000:0000:0000:0000:0000:0000:0000:0001"},
    Text{"1::", "1::", "0001:0000:0000:0000:0000:0000:0000:0000"},
    Text{"2001:DB8:0:0:8:800:200C:417A", "2001:db8::8:800:200c:417a",
         "2001:0db8:0000:0000:0008:0800:200c:417a"},
    Text{"2001:0db8:0000:0000:0000:0000:0000:0001", "2001:db8::1",
         "2001:0db8:0000:0000:0000:0000:0000:0001"},
    Text{"FF01::101", "ff01::101", "ff01:0000:0000:0000:0000:0000:0000:0101"},
    // A single zero group stays; the longest run wins, the first of equals.
    Text{"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1", "2001:0db8:0000:0001:0001:0001:0001:0001"},
    Text{"2001:0:0:1:0:0:0:1", "2001:0:0:1::1", "2001:0000:0000:0001:0000:0000:0000:0001"},
    Text{"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1", "2001:0db8:0000:0000:0001:0000:0000:0001"},
    Text{"1:0:1:0:1:0:1:0", "1:0:1:0:1:0:1:0", "0001:0000:0001:0000:0001:0000:0001:0000"},
    Text{"0:0:1:0:0:0:1:0", "0:0:1::1:0", "0000:0000:0001:0000:0000:0000:0001:0000"},
    Text{"1:2:3:4:5:6:7::", "1:2:3:4:5:6:7:0", "0001:0002:0003:0004:0005:0006:0007:0000"},
    Text{"::2:3:4:5:6:7:8", "0:2:3:4:5:6:7:8", "0000:0002:0003:0004:0005:0006:0007:0008"},
    Text{"1:0:0:0:0:0:0:0", "1::", "0001:0000:0000:0000:0000:0000:0000:0000"},
    Text{"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
         "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
    // Dotted IPv4 in the last 32 bits; only IPv4-mapped is written that way.
    Text{"::13.1.68.3", "::d01:4403", "0000:0000:0000:0000:0000:0000:0d01:4403"},
    Text{"0:0:0:0:0:FFFF:129.144.52.38", "::ffff:129.144.52.38",
         "0000:0000:0000:0000:0000:ffff:8190:3426"},
    Text{"::ffff:c000:201", "::ffff:192.0.2.1", "0000:0000:0000:0000:0000:ffff:c000:0201"},
    Text{"::ffff:0:0", "::ffff:0.0.0.0", "0000:0000:0000:0000:0000:ffff:0000:0000"},
    Text{"::ffff:0:0:0", "::ffff:0:0:0", "0000:0000:0000:0000:ffff:0000:0000:0000"},
    Text{"64:ff9b::192.0.2.33", "64:ff9b::c000:221", "0064:ff9b:0000:0000:0000:0000:c000:0221"},
    Text{"1:2:3:4:5:6:1.2.3.4", "1:2:3:4:5:6:102:304", "0001:0002:0003:0004:0005:0006:0102:0304"},
    Text{"1::5:6:255.255.255.255", "1::5:6:ffff:ffff", "0001:0000:0000:0000:0005:0006:ffff:ffff"}));

INSTANTIATE_TEST_SUITE_P(Refused, V6Text, testing::Values(
    Text{"", "", ""}, Text{":", "", ""}, Text{":::", "", ""}, Text{"1:2:3:4:5:6:7", "", ""},
    Text{"1:2:3:4:5:6:7:8:9", "", ""}, Text{"1:2:3:4:5:6:7:8::", "", ""},
    Text{"::1:2:3:4:5:6:7:8", "", ""}, Text{"1::2::3", "", ""}, Text{"::1::", "", ""},
    Text{"1:::2", "", ""}, Text{":1::2", "", ""}, Text{"1::2:", "", ""}, Text{"1:2:3:4:5:6:7:8:", "", ""},
    Text{":1:2:3:4:5:6:7:8", "", ""}, Text{"12345::", "", ""}, Text{"::00000", "", ""},
    Text{"g::", "", ""}, Text{"fe80::1%eth0", "", ""}, Text{"fe80::1%1", "", ""},
    Text{"[::1]", "", ""}, Text{" ::1", "", ""}, Text{"::1 ", "", ""}, Text{":: 1", "", ""},
    Text{"::1/128", "", ""}, Text{"::1.2.3", "", ""}, Text{"::1.2.3.4.5", "", ""},
    Text{"::01.2.3.4", "", ""}, Text{"::256.2.3.4", "", ""}, Text{"::1.2.3.4:1", "", ""},
    Text{"1:2:3:4:5:6:7:1.2.3.4", "", ""}, Text{"1:2:3:4:5:6::1.2.3.4", "", ""},
    Text{"::ffff:1.2.3.4::", "", ""}, Text{"::a1.2.3.4", "", ""},
    Text{"::+1", "", ""}, Text{"::0x1", "", ""}, Text{std::string("::1\0", 4), "", ""}));

struct Number {
    ip::uint128 value;
    std::string decimal;
};

class DecimalOf : public testing::TestWithParam<Number> {};

TEST_P(DecimalOf, Value)
{
    EXPECT_EQ(ip::Decimal(GetParam().value), GetParam().decimal);
}

INSTANTIATE_TEST_SUITE_P(Values, DecimalOf, testing::Values(
    Number{0, "0"}, Number{9, "9"}, Number{10, "10"}, Number{4294967295u, "4294967295"},
    Number{ip::uint128{1} << 64, "18446744073709551616"},
    Number{~ip::uint128{0}, "340282366920938463463374607431768211455"}));

// Blanks are spaces, tabs and the ideographic space, which Japanese text
// writes between words; no other character is one, nor a part of one.
TEST(Blanks, TrimmedAtBothEnds)
{
    const struct {
        std::string_view text;
        std::string_view trimmed;
    } cases[] = {
        {"", ""},
        {" \t\u3000 ", ""},
        {"\u3000", ""},
        {"\u300010.0.0.1 \u3000", "10.0.0.1"},
        {"a\u3000b", "a\u3000b"},
        {"\u3001a\u3001", "\u3001a\u3001"},          // the ideographic comma
        {"\xE3\x80", "\xE3\x80"},                     // a space cut short
        {"a\r", "a\r"},
    };
    for (const auto &c : cases) EXPECT_EQ(ip::TrimBlanks(c.text), c.trimmed) << c.text;
    EXPECT_EQ(ip::BlankAt("a\u3000b", 1), 3u);
    EXPECT_EQ(ip::BlankAt("a\u3000b", 2), 0u);
    EXPECT_EQ(ip::BlankAt("a\tb", 1), 1u);
    EXPECT_EQ(ip::BlankAt("a", 1), 0u);
}

} // namespace
