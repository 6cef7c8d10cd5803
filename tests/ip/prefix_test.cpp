#include "ip/prefix.h"
#include "ip/grammar.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

struct PrefixText {
    std::string text;
    std::string prefix; // empty: refused
    std::string last;
    std::string count;
    friend void PrintTo(const PrefixText &p, std::ostream *os) { *os << '"' << p.text << '"'; }
};

class PrefixOf : public testing::TestWithParam<PrefixText> {};

TEST_P(PrefixOf, Text)
{
    const auto &p = GetParam();
    const auto parsed = ip::ParsePrefix(p.text);
    if (p.prefix.empty()) {
        EXPECT_FALSE(parsed);
        return;
    }
    ASSERT_TRUE(parsed);
    EXPECT_EQ(ip::Format(*parsed), p.prefix);
    EXPECT_EQ(ip::Format(ip::Last(*parsed)), p.last);
    EXPECT_EQ(ip::AddressCount(*parsed), p.count);
    EXPECT_TRUE(ip::Contains(*parsed, parsed->network));
    EXPECT_TRUE(ip::Contains(*parsed, ip::Last(*parsed)));
    EXPECT_EQ(ip::ParsePrefix(ip::Format(*parsed)), parsed);
}

INSTANTIATE_TEST_SUITE_P(Accepted, PrefixOf, testing::Values(
    PrefixText{"0.0.0.0/0", "0.0.0.0/0", "255.255.255.255", "4294967296"},
    PrefixText{"10.1.2.3/8", "10.0.0.0/8", "10.255.255.255", "16777216"},
    PrefixText{"192.0.2.77/26", "192.0.2.64/26", "192.0.2.127", "64"},
    PrefixText{"192.0.2.7/31", "192.0.2.6/31", "192.0.2.7", "2"},
    PrefixText{"192.0.2.7/32", "192.0.2.7/32", "192.0.2.7", "1"},
    PrefixText{"192.0.2.7", "192.0.2.7/32", "192.0.2.7", "1"},
    PrefixText{"::/0", "::/0", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
               "340282366920938463463374607431768211456"},
    PrefixText{"::1/1", "::/1", "7fff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
               "170141183460469231731687303715884105728"},
    PrefixText{"2001:db8:1:2:3:4:5:6/48", "2001:db8:1::/48", "2001:db8:1:ffff:ffff:ffff:ffff:ffff",
               "1208925819614629174706176"},
    PrefixText{"2001:db8::ffff/64", "2001:db8::/64", "2001:db8::ffff:ffff:ffff:ffff",
               "18446744073709551616"},
    PrefixText{"2001:db8::7/127", "2001:db8::6/127", "2001:db8::7", "2"},
    PrefixText{"2001:db8::7/128", "2001:db8::7/128", "2001:db8::7", "1"},
    PrefixText{"2001:db8::7", "2001:db8::7/128", "2001:db8::7", "1"},
    PrefixText{"::ffff:192.0.2.9/120", "::ffff:192.0.2.0/120", "::ffff:192.0.2.255", "256"},
    // A length is decimal, leading zeros allowed, as ipaddress reads it.
    PrefixText{"10.0.0.0/024", "10.0.0.0/24", "10.0.0.255", "256"},
    PrefixText{"10.0.0.0/00", "0.0.0.0/0", "255.255.255.255", "4294967296"},
    PrefixText{"::/0128", "::/128", "::", "1"},
    // An IPv4 mask, and its inverse, a wildcard, stand for their length.
    PrefixText{"10.0.0.0/255.0.0.0", "10.0.0.0/8", "10.255.255.255", "16777216"},
    PrefixText{"10.0.0.0/0.0.0.255", "10.0.0.0/24", "10.0.0.255", "256"},
    PrefixText{"10.0.0.0/255.255.255.255", "10.0.0.0/32", "10.0.0.0", "1"},
    PrefixText{"10.0.0.0/0.0.0.0", "0.0.0.0/0", "255.255.255.255", "4294967296"},
    // Blanks around, and full-width forms.
    PrefixText{" 10.0.0.0/8\t", "10.0.0.0/8", "10.255.255.255", "16777216"},
    PrefixText{"１０．０．０．０／８", "10.0.0.0/8", "10.255.255.255", "16777216"},
    PrefixText{"２００１：ＤＢ８：：／１５", "2000::/15", "2001:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
               "10384593717069655257060992658440192"}));

INSTANTIATE_TEST_SUITE_P(Refused, PrefixOf, testing::Values(
    PrefixText{"", "", "", ""}, PrefixText{"/24", "", "", ""}, PrefixText{"10.0.0.0/", "", "", ""},
    PrefixText{"10.0.0.0/33", "", "", ""}, PrefixText{"10.0.0.0/255.0.255.0", "", "", ""},
    PrefixText{"10.0.0.0/255.255.255.000", "", "", ""}, PrefixText{"10.0.0.0/-1", "", "", ""},
    PrefixText{"10.0.0.0/+8", "", "", ""}, PrefixText{"10.0.0.0/8/8", "", "", ""},
    PrefixText{"10.0.0.0/ 8", "", "", ""}, PrefixText{"10.0.0.0 /8", "", "", ""},
    PrefixText{"fe80::%eth0/64", "", "", ""}, PrefixText{"::/129", "", "", ""},
    PrefixText{"::/1000", "", "", ""}, PrefixText{"::/ffff::", "", "", ""}, PrefixText{"::/64x", "", "", ""},
    PrefixText{"::/255.0.0.0", "", "", ""}, PrefixText{"010.0.0.0/8", "", "", ""},
    PrefixText{"10.0.0/8", "", "", ""}));

TEST(MaskLength, ContiguousMasksOnly)
{
    using ip::Family;
    EXPECT_EQ(ip::MaskLength(Family::V4, 0), 0);
    EXPECT_EQ(ip::MaskLength(Family::V4, 0xFFFFFF00u), 24);
    EXPECT_EQ(ip::MaskLength(Family::V4, 0xFFFFFFFEu), 31);
    EXPECT_EQ(ip::MaskLength(Family::V4, 0xFFFFFFFFu), 32);
    EXPECT_EQ(ip::MaskLength(Family::V4, 0xFF00FF00u), std::nullopt);
    EXPECT_EQ(ip::MaskLength(Family::V4, 0x00FFFFFFu), std::nullopt);
    EXPECT_EQ(ip::MaskLength(Family::V4, ip::uint128{1} << 32), std::nullopt);
    EXPECT_EQ(ip::MaskLength(Family::V6, ~ip::uint128{0}), 128);
    EXPECT_EQ(ip::MaskLength(Family::V6, ~ip::uint128{0} << 1), 127);
    EXPECT_EQ(ip::MaskLength(Family::V6, ~ip::uint128{0} << 64), 64);
    EXPECT_EQ(ip::MaskLength(Family::V6, ~ip::uint128{0} << 127), 1);
    EXPECT_EQ(ip::MaskLength(Family::V6, 1), std::nullopt);
    for (int length = 0; length <= 128; ++length)
        EXPECT_EQ(ip::MaskLength(ip::Family::V6, ip::Mask(ip::Family::V6, length)), length);
}

TEST(ContainsAddress, OnlyItsOwnFamilyAndRange)
{
    const auto net = *ip::ParsePrefix("192.0.2.0/24");
    EXPECT_TRUE(ip::Contains(net, *ip::ParseAddress("192.0.2.255")));
    EXPECT_FALSE(ip::Contains(net, *ip::ParseAddress("192.0.3.0")));
    EXPECT_FALSE(ip::Contains(net, *ip::ParseAddress("192.0.1.255")));
    EXPECT_FALSE(ip::Contains(net, ip::Address{ip::Family::V6, net.network.value}));
    EXPECT_TRUE(ip::Contains(*ip::ParsePrefix("::/0"), *ip::ParseAddress("ffff::")));
    EXPECT_FALSE(ip::Contains(*ip::ParsePrefix("::/0"), *ip::ParseAddress("0.0.0.0")));
}

TEST(PowerOfTwo, Exact)
{
    EXPECT_EQ(ip::PowerOfTwo(0), "1");
    EXPECT_EQ(ip::PowerOfTwo(31), "2147483648");
    EXPECT_EQ(ip::PowerOfTwo(64), "18446744073709551616");
    EXPECT_EQ(ip::PowerOfTwo(127), "170141183460469231731687303715884105728");
    EXPECT_EQ(ip::PowerOfTwo(128), "340282366920938463463374607431768211456");
}

} // namespace
