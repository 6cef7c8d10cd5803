#include "ip/reverse.h"
#include "ip/grammar.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Zones {
    std::string prefix;
    std::vector<std::string> zones;
    friend void PrintTo(const Zones &z, std::ostream *os) { *os << z.prefix; }
};

class ReverseZonesOf : public testing::TestWithParam<Zones> {};

TEST_P(ReverseZonesOf, Prefix)
{
    EXPECT_EQ(ip::ReverseZones(*ip::ParsePrefix(GetParam().prefix)), GetParam().zones);
}

const std::string kV6Host = "b.a.9.0.8.7.6.5.4.3.2.1.0.0.0.0.0.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2";

INSTANTIATE_TEST_SUITE_P(V4, ReverseZonesOf, testing::Values(
    Zones{"0.0.0.0/0", {"in-addr.arpa"}},
    Zones{"10.0.0.0/8", {"10.in-addr.arpa"}},
    Zones{"172.16.0.0/16", {"16.172.in-addr.arpa"}},
    Zones{"172.16.0.0/15", {"16.172.in-addr.arpa", "17.172.in-addr.arpa"}},
    Zones{"10.42.8.0/22", {"8.42.10.in-addr.arpa", "9.42.10.in-addr.arpa", "10.42.10.in-addr.arpa",
                           "11.42.10.in-addr.arpa"}},
    Zones{"192.0.2.0/24", {"2.0.192.in-addr.arpa"}},
    Zones{"192.0.2.64/26", {"2.0.192.in-addr.arpa", "64/26.2.0.192.in-addr.arpa"}},
    Zones{"192.0.2.7/32", {"2.0.192.in-addr.arpa", "7/32.2.0.192.in-addr.arpa"}}));

INSTANTIATE_TEST_SUITE_P(V6, ReverseZonesOf, testing::Values(
    Zones{"::/0", {"ip6.arpa"}},
    Zones{"2001:db8::/32", {"8.b.d.0.1.0.0.2.ip6.arpa"}},
    Zones{"2001:db8:1::/48", {"1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa"}},
    Zones{"2001:db8:1:4::/62", {"4.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa",
                                "5.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa",
                                "6.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa",
                                "7.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa"}},
    Zones{"2001:db8:1::/64", {"0.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa"}},
    Zones{"2001:db8:1::1234:5678:9ab/128", {kV6Host + ".ip6.arpa"}},
    Zones{"2001:db8:1::1234:5678:9a8/126", {"8" + kV6Host.substr(1) + ".ip6.arpa",
                                            "9" + kV6Host.substr(1) + ".ip6.arpa",
                                            "a" + kV6Host.substr(1) + ".ip6.arpa",
                                            "b" + kV6Host.substr(1) + ".ip6.arpa"}},
    Zones{"8000::/1", {"8.ip6.arpa", "9.ip6.arpa", "a.ip6.arpa", "b.ip6.arpa", "c.ip6.arpa",
                       "d.ip6.arpa", "e.ip6.arpa", "f.ip6.arpa"}}));

TEST(ReverseZones, ShortV4PrefixesGiveEveryZoneOfTheNextBoundary)
{
    const auto zones = ip::ReverseZones(*ip::ParsePrefix("128.0.0.0/1"));
    ASSERT_EQ(zones.size(), 128u);
    EXPECT_EQ(zones.front(), "128.in-addr.arpa");
    EXPECT_EQ(zones.back(), "255.in-addr.arpa");
}

TEST(ReversePointer, NamesEveryOctetOrNibble)
{
    const struct {
        const char *address;
        std::string pointer;
    } cases[] = {
        {"127.0.0.1", "1.0.0.127.in-addr.arpa"},
        {"0.0.0.0", "0.0.0.0.in-addr.arpa"},
        {"192.0.2.255", "255.2.0.192.in-addr.arpa"},
        {"::", "0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.ip6.arpa"},
        {"2001:db8:1::1234:5678:9ab", kV6Host + ".ip6.arpa"},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe",
         "e.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.f.ip6.arpa"},
    };
    for (const auto &c : cases) EXPECT_EQ(ip::ReversePointer(*ip::ParseAddress(c.address)), c.pointer) << c.address;
}

} // namespace
