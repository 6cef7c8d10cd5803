#include "ip/registry.h"
#include "ip/grammar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Space {
    std::string address;
    std::string block; // the row's prefix as Format writes it
    std::string name;
    friend void PrintTo(const Space &s, std::ostream *os) { *os << s.address; }
};

class AddressSpaceOf : public testing::TestWithParam<Space> {};

TEST_P(AddressSpaceOf, Address)
{
    const auto &row = ip::AddressSpace(*ip::ParseAddress(GetParam().address));
    EXPECT_EQ(ip::Format(row.block), GetParam().block);
    EXPECT_EQ(row.name, GetParam().name);
}

// Each block's first and last address, and those just outside it.
INSTANTIATE_TEST_SUITE_P(V4, AddressSpaceOf, testing::Values(
    Space{"0.0.0.0", "0.0.0.0/32", "\"This host on this network\""},
    Space{"0.0.0.1", "0.0.0.0/8", "\"This network\""},
    Space{"0.255.255.255", "0.0.0.0/8", "\"This network\""},
    Space{"1.0.0.0", "0.0.0.0/0", "Global Unicast"},
    Space{"9.255.255.255", "0.0.0.0/0", "Global Unicast"},
    Space{"10.0.0.0", "10.0.0.0/8", "Private-Use"},
    Space{"10.255.255.255", "10.0.0.0/8", "Private-Use"},
    Space{"11.0.0.0", "0.0.0.0/0", "Global Unicast"},
    Space{"100.63.255.255", "0.0.0.0/0", "Global Unicast"},
    Space{"100.64.0.0", "100.64.0.0/10", "Shared Address Space"},
    Space{"100.127.255.255", "100.64.0.0/10", "Shared Address Space"},
    Space{"100.128.0.0", "0.0.0.0/0", "Global Unicast"},
    Space{"127.0.0.1", "127.0.0.0/8", "Loopback"},
    Space{"128.0.0.0", "0.0.0.0/0", "Global Unicast"},
    Space{"169.254.0.0", "169.254.0.0/16", "Link Local"},
    Space{"169.255.0.0", "0.0.0.0/0", "Global Unicast"},
    Space{"172.15.255.255", "0.0.0.0/0", "Global Unicast"},
    Space{"172.16.0.0", "172.16.0.0/12", "Private-Use"},
    Space{"172.31.255.255", "172.16.0.0/12", "Private-Use"},
    Space{"172.32.0.0", "0.0.0.0/0", "Global Unicast"},
    Space{"192.0.0.0", "192.0.0.0/29", "IPv4 Service Continuity Prefix"},
    Space{"192.0.0.7", "192.0.0.0/29", "IPv4 Service Continuity Prefix"},
    Space{"192.0.0.8", "192.0.0.8/32", "IPv4 dummy address"},
    Space{"192.0.0.9", "192.0.0.9/32", "Port Control Protocol Anycast"},
    Space{"192.0.0.10", "192.0.0.10/32", "Traversal Using Relays around NAT Anycast"},
    Space{"192.0.0.11", "192.0.0.0/24", "IETF Protocol Assignments"},
    Space{"192.0.0.169", "192.0.0.0/24", "IETF Protocol Assignments"},
    Space{"192.0.0.170", "192.0.0.170/32", "NAT64/DNS64 Discovery"},
    Space{"192.0.0.171", "192.0.0.171/32", "NAT64/DNS64 Discovery"},
    Space{"192.0.0.172", "192.0.0.0/24", "IETF Protocol Assignments"},
    Space{"192.0.0.255", "192.0.0.0/24", "IETF Protocol Assignments"},
    Space{"192.0.1.0", "0.0.0.0/0", "Global Unicast"},
    Space{"192.0.2.0", "192.0.2.0/24", "Documentation (TEST-NET-1)"},
    Space{"192.0.2.255", "192.0.2.0/24", "Documentation (TEST-NET-1)"},
    Space{"192.0.3.0", "0.0.0.0/0", "Global Unicast"},
    Space{"192.31.196.1", "192.31.196.0/24", "AS112-v4"},
    Space{"192.52.193.1", "192.52.193.0/24", "AMT"},
    Space{"192.88.99.1", "192.88.99.0/24", "Deprecated (6to4 Relay Anycast)"},
    Space{"192.88.100.0", "0.0.0.0/0", "Global Unicast"},
    Space{"192.167.255.255", "0.0.0.0/0", "Global Unicast"},
    Space{"192.168.0.0", "192.168.0.0/16", "Private-Use"},
    Space{"192.168.255.255", "192.168.0.0/16", "Private-Use"},
    Space{"192.169.0.0", "0.0.0.0/0", "Global Unicast"},
    Space{"192.175.48.53", "192.175.48.0/24", "Direct Delegation AS112 Service"},
    Space{"198.17.255.255", "0.0.0.0/0", "Global Unicast"},
    Space{"198.18.0.0", "198.18.0.0/15", "Benchmarking"},
    Space{"198.19.255.255", "198.18.0.0/15", "Benchmarking"},
    Space{"198.20.0.0", "0.0.0.0/0", "Global Unicast"},
    Space{"198.51.100.1", "198.51.100.0/24", "Documentation (TEST-NET-2)"},
    Space{"203.0.113.255", "203.0.113.0/24", "Documentation (TEST-NET-3)"},
    Space{"203.0.114.0", "0.0.0.0/0", "Global Unicast"},
    Space{"223.255.255.255", "0.0.0.0/0", "Global Unicast"},
    Space{"224.0.0.1", "224.0.0.0/24", "Local Network Control Block"},
    Space{"224.0.1.1", "224.0.1.0/24", "Internetwork Control Block"},
    Space{"224.0.2.0", "224.0.2.0/23", "AD-HOC Block I"},
    Space{"224.0.255.255", "224.0.128.0/17", "AD-HOC Block I"},
    Space{"224.1.0.0", "224.1.0.0/16", "RESERVED"},
    Space{"224.2.127.254", "224.2.0.0/16", "SDP/SAP Block"},
    Space{"224.4.255.255", "224.4.0.0/16", "AD-HOC Block II"},
    Space{"224.251.255.255", "224.248.0.0/14", "RESERVED"},
    Space{"224.252.0.0", "224.252.0.0/14", "DIS Transient Groups"},
    Space{"231.255.255.255", "228.0.0.0/6", "RESERVED"},
    Space{"232.1.2.3", "232.0.0.0/8", "Source-Specific Multicast Block"},
    Space{"233.251.255.255", "233.248.0.0/14", "GLOP Block"},
    Space{"233.252.0.1", "233.252.0.0/24", "MCAST-TEST-NET"},
    Space{"233.252.1.0", "233.252.0.0/14", "AD-HOC Block III"},
    Space{"234.1.2.3", "234.0.0.0/8", "Unicast-Prefix-based IPv4 Multicast Addresses"},
    Space{"238.255.255.255", "238.0.0.0/8", "RESERVED"},
    Space{"239.1.2.3", "239.0.0.0/8", "Administratively Scoped Block"},
    Space{"239.255.255.250", "239.255.0.0/16", "IPv4 Local Scope"},
    Space{"240.0.0.0", "240.0.0.0/4", "Reserved"},
    Space{"255.255.255.254", "240.0.0.0/4", "Reserved"},
    Space{"255.255.255.255", "255.255.255.255/32", "Limited Broadcast"}));

INSTANTIATE_TEST_SUITE_P(V6, AddressSpaceOf, testing::Values(
    Space{"::", "::/128", "Unspecified Address"},
    Space{"::1", "::1/128", "Loopback Address"},
    Space{"::2", "::/8", "Reserved by IETF"},
    Space{"::ffff:0.0.0.0", "::ffff:0.0.0.0/96", "IPv4-mapped Address"},
    Space{"::ffff:255.255.255.255", "::ffff:0.0.0.0/96", "IPv4-mapped Address"},
    Space{"::1:0:0:0", "::/8", "Reserved by IETF"},
    Space{"64:ff9b::192.0.2.1", "64:ff9b::/96", "IPv4-IPv6 Translat."},
    Space{"64:ff9b::1:0:0", "::/8", "Reserved by IETF"},
    Space{"64:ff9b:1:ffff::", "64:ff9b:1::/48", "IPv4-IPv6 Translat."},
    Space{"100::ffff", "100::/64", "Discard-Only Address Block"},
    Space{"100:0:0:1::1", "100:0:0:1::/64", "Dummy IPv6 Prefix"},
    Space{"100:0:0:2::", "100::/8", "Reserved by IETF"},
    Space{"1fff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "1000::/4", "Reserved by IETF"},
    Space{"2000::", "2000::/3", "Global Unicast"},
    Space{"2001::1", "2001::/32", "TEREDO"},
    Space{"2001:1::", "2001::/23", "IETF Protocol Assignments"},
    Space{"2001:1::1", "2001:1::1/128", "Port Control Protocol Anycast"},
    Space{"2001:1::2", "2001:1::2/128", "Traversal Using Relays around NAT Anycast"},
    Space{"2001:1::3", "2001:1::3/128", "DNS-SD Service Registration Protocol Anycast Address"},
    Space{"2001:1::4", "2001::/23", "IETF Protocol Assignments"},
    Space{"2001:2::", "2001:2::/48", "Benchmarking"},
    Space{"2001:2:1::", "2001::/23", "IETF Protocol Assignments"},
    Space{"2001:3::1", "2001:3::/32", "AMT"},
    Space{"2001:4:112::1", "2001:4:112::/48", "AS112-v6"},
    Space{"2001:10::1", "2001:10::/28", "Deprecated (previously ORCHID)"},
    Space{"2001:2f:ffff::", "2001:20::/28", "ORCHIDv2"},
    Space{"2001:30::1", "2001:30::/28", "Drone Remote ID Protocol Entity Tags (DETs) Prefix"},
    Space{"2001:40::", "2001::/23", "IETF Protocol Assignments"},
    Space{"2001:1ff:ffff:ffff:ffff:ffff:ffff:ffff", "2001::/23", "IETF Protocol Assignments"},
    Space{"2001:200::", "2000::/3", "Global Unicast"},
    Space{"2001:db7:ffff:ffff:ffff:ffff:ffff:ffff", "2000::/3", "Global Unicast"},
    Space{"2001:db8::1", "2001:db8::/32", "Documentation"},
    Space{"2001:db9::", "2000::/3", "Global Unicast"},
    Space{"2002:c000:201::", "2002::/16", "6to4"},
    Space{"2620:4f:8000::1", "2620:4f:8000::/48", "Direct Delegation AS112 Service"},
    Space{"2620:4f:8001::", "2000::/3", "Global Unicast"},
    Space{"3ffe:ffff::", "2000::/3", "Global Unicast"},
    Space{"3fff::", "3fff::/20", "Documentation"},
    Space{"3fff:fff::1", "3fff::/20", "Documentation"},
    Space{"3fff:1000::", "2000::/3", "Global Unicast"},
    Space{"4000::", "4000::/3", "Reserved by IETF"},
    Space{"5f00::1", "5f00::/16", "Segment Routing (SRv6) SIDs"},
    Space{"fbff::", "f800::/6", "Reserved by IETF"},
    Space{"fc00::", "fc00::/7", "Unique-Local"},
    Space{"fdff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "fc00::/7", "Unique-Local"},
    Space{"fe7f::", "fe00::/9", "Reserved by IETF"},
    Space{"fe80::1", "fe80::/10", "Link-Local Unicast"},
    Space{"febf:ffff::", "fe80::/10", "Link-Local Unicast"},
    Space{"fec0::1", "fec0::/10", "Reserved by IETF"},
    Space{"ff02::1", "ff00::/8", "Multicast"}));

using ip::Flag;

struct Flags {
    std::string address;
    Flag globallyReachable;
    std::string rfc;
    friend void PrintTo(const Flags &f, std::ostream *os) { *os << f.address; }
};

class FlagsOf : public testing::TestWithParam<Flags> {};

TEST_P(FlagsOf, Row)
{
    const auto &f = GetParam();
    const auto &row = ip::AddressSpace(*ip::ParseAddress(f.address));
    EXPECT_EQ(row.globallyReachable, f.globallyReachable);
    EXPECT_EQ(row.rfc, f.rfc);
}

constexpr Flag Y = Flag::Yes, N = Flag::No, NA = Flag::NotApplicable;

INSTANTIATE_TEST_SUITE_P(Rows, FlagsOf, testing::Values(
    Flags{"8.8.8.8", Y, "RFC 791"},
    Flags{"0.0.0.0", N, "RFC 1122"},
    Flags{"100.64.0.1", N, "RFC 6598"},
    Flags{"169.254.1.1", N, "RFC 3927"},
    Flags{"192.0.0.8", N, "RFC 7600"},
    Flags{"192.0.0.9", Y, "RFC 7723"},
    Flags{"192.88.99.1", NA, "RFC 7526"},
    Flags{"255.255.255.255", N, "RFC 8190, RFC 919"},
    Flags{"::", N, "RFC 4291"},
    Flags{"64:ff9b::1", Y, "RFC 6052"},
    Flags{"64:ff9b:1::1", N, "RFC 8215"},
    Flags{"2001::1", NA, "RFC 4380, RFC 8190"},
    Flags{"2002::1", NA, "RFC 3056"},
    Flags{"fe80::1", N, "RFC 4291"},
    Flags{"fd00::1", N, "RFC 4193, RFC 8190"},
    Flags{"2400::1", Y, "RFC 4291"}));

std::string PrefixIn(const ip::SpecialBlock &row)
{
    return ip::Format(row.block);
}

TEST(SpecialBlocks, RowsAreNetworksAndNoneRepeats)
{
    for (const auto family : {ip::Family::V4, ip::Family::V6}) {
        std::vector<ip::Prefix> seen;
        for (const auto &row : ip::SpecialBlocks(family)) {
            EXPECT_EQ(row.block.network.family, family) << PrefixIn(row);
            EXPECT_EQ(ip::Prefix::Of(row.block.network, row.block.length), row.block) << PrefixIn(row);
            EXPECT_FALSE(row.name.empty()) << PrefixIn(row);
            EXPECT_FALSE(row.japanese.empty()) << PrefixIn(row);
            EXPECT_TRUE(row.rfc.starts_with("RFC ")) << PrefixIn(row);
            seen.push_back(row.block);
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    }
}

// The rows of `family` that lie strictly inside `outer` (and not inside a
// longer such row) cover it without a gap.
void ExpectCovered(const ip::Prefix &outer)
{
    std::vector<ip::Prefix> inside;
    for (const auto &row : ip::SpecialBlocks(outer.network.family)) {
        if (row.block.length > outer.length && ip::Contains(outer, row.block.network)) inside.push_back(row.block);
    }
    std::sort(inside.begin(), inside.end());
    ip::uint128 next = outer.network.value;
    bool done = false;
    for (const auto &block : inside) {
        if (done || block.network.value < next) continue; // nested in one already counted
        ASSERT_EQ(ip::Format(block.network), ip::Format(ip::Address{outer.network.family, next}))
            << "gap before " << ip::Format(block);
        const auto last = ip::Last(block).value;
        if (last == ip::Last(outer).value) done = true;
        else next = last + 1;
    }
    EXPECT_TRUE(done) << "not covered up to " << ip::Format(ip::Last(outer));
}

TEST(SpecialBlocks, MulticastSubBlocksCoverIPv4Multicast)
{
    ExpectCovered(*ip::ParsePrefix("224.0.0.0/4"));
}

TEST(SpecialBlocks, EveryIPv6AddressHasARow)
{
    ExpectCovered(*ip::ParsePrefix("::/0"));
}

struct Scope {
    std::string address;
    std::string scope;
};

class MulticastScopeOf : public testing::TestWithParam<Scope> {};

TEST_P(MulticastScopeOf, Address)
{
    EXPECT_EQ(ip::MulticastScope(*ip::ParseAddress(GetParam().address)), GetParam().scope);
}

INSTANTIATE_TEST_SUITE_P(Addresses, MulticastScopeOf, testing::Values(
    Scope{"ff00::", "reserved"}, Scope{"ff01::1", "interface-local"}, Scope{"ff02::1", "link-local"},
    Scope{"ff12::1:2", "link-local"}, Scope{"ff03::fb", "realm-local"}, Scope{"ff04::1", "admin-local"},
    Scope{"ff05::1:3", "site-local"}, Scope{"ff06::", "unassigned"}, Scope{"ff08::1", "organization-local"},
    Scope{"ff3e:40:2001:db8::1", "global"}, Scope{"ff0e::101", "global"}, Scope{"ff0f::", "reserved"},
    Scope{"fe80::1", ""}, Scope{"feff::1", ""}, Scope{"224.0.0.1", ""}));

struct Embedding {
    std::string address;
    std::string form; // empty: none
    std::string v4;
};

class EmbeddedOf : public testing::TestWithParam<Embedding> {};

TEST_P(EmbeddedOf, Address)
{
    const auto embedded = ip::Embedded(*ip::ParseAddress(GetParam().address));
    if (GetParam().form.empty()) {
        EXPECT_FALSE(embedded);
        return;
    }
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->form, GetParam().form);
    EXPECT_EQ(embedded->address.family, ip::Family::V4);
    EXPECT_EQ(ip::Format(embedded->address), GetParam().v4);
}

INSTANTIATE_TEST_SUITE_P(Addresses, EmbeddedOf, testing::Values(
    Embedding{"::ffff:192.0.2.1", "IPv4-mapped", "192.0.2.1"},
    Embedding{"::ffff:0:0", "IPv4-mapped", "0.0.0.0"},
    Embedding{"::fffe:c000:201", "", ""},
    Embedding{"::1:ffff:c000:201", "", ""},
    Embedding{"64:ff9b::198.51.100.7", "NAT64", "198.51.100.7"},
    Embedding{"64:ff9b::1:c633:6407", "", ""},
    Embedding{"64:ff9b:1::c633:6407", "", ""},
    Embedding{"2002:c000:204::1", "6to4", "192.0.2.4"},
    Embedding{"2002:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "6to4", "255.255.255.255"},
    Embedding{"2003:c000:204::1", "", ""},
    // RFC 4380 section 4: server 65.54.227.120, client 192.0.2.45 behind port 40000.
    Embedding{"2001:0:4136:e378:8000:63bf:3fff:fdd2", "Teredo", "192.0.2.45"},
    Embedding{"2001:1::3fff:fdd2", "", ""},
    Embedding{"::192.0.2.1", "", ""},
    Embedding{"192.0.2.1", "", ""}));

// One address of each category, and the edges where a category ends.
TEST(SpecialBlocks, SayWhatEachBlockIsFor)
{
    const struct {
        const char *address;
        std::string_view token;
    } cases[] = {
        {"8.8.8.8", "global"},           {"0.0.0.0", "unspecified"},     {"0.0.0.1", "this-network"},
        {"10.1.2.3", "private"},         {"172.31.255.255", "private"},  {"172.32.0.0", "global"},
        {"192.168.0.1", "private"},      {"100.64.0.1", "shared"},       {"127.0.0.1", "loopback"},
        {"169.254.1.1", "link-local"},   {"192.0.0.1", "ietf-protocol"}, {"192.0.0.8", "dummy"},
        {"192.0.0.9", "global"},         {"192.0.0.170", "ietf-protocol"},
        {"192.0.2.1", "documentation"},  {"198.51.100.1", "documentation"}, {"203.0.113.1", "documentation"},
        {"192.31.196.1", "global"},      {"192.88.99.1", "deprecated"},  {"198.18.0.1", "benchmark"},
        {"224.0.0.251", "multicast"},    {"233.252.0.1", "multicast"},   {"239.255.255.255", "multicast"},
        {"240.0.0.1", "reserved"},       {"255.255.255.254", "reserved"}, {"255.255.255.255", "broadcast"},
        {"::", "unspecified"},           {"::1", "loopback"},            {"::2", "reserved"},
        {"::ffff:10.0.0.1", "ipv4-mapped"}, {"64:ff9b::1", "nat64"},     {"64:ff9b:1::1", "nat64"},
        {"100::1", "discard-only"},      {"100:0:0:1::1", "dummy"},      {"2001::1", "teredo"},
        {"2001:1::1", "global"},         {"2001:1::4", "ietf-protocol"}, {"2001:2::1", "benchmark"},
        {"2001:10::1", "deprecated"},    {"2001:db8::1", "documentation"}, {"3fff::1", "documentation"},
        {"2002::1", "6to4"},             {"2400::1", "global"},          {"5f00::1", "segment-routing"},
        {"fd00::1", "unique-local"},     {"fe80::1", "link-local"},      {"fec0::1", "reserved"},
        {"ff02::1", "multicast"},        {"4000::1", "reserved"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ip::Token(ip::AddressSpace(*ip::ParseAddress(c.address)).category), c.token) << c.address;
}

// A script reads the category; a reader the Japanese name: both say
// multicast for every block of the multicast space, and only there.
TEST(SpecialBlocks, MulticastIsSaidOfEveryMulticastBlock)
{
    const ip::Prefix v4 = *ip::ParsePrefix("224.0.0.0/4");
    const ip::Prefix v6 = *ip::ParsePrefix("ff00::/8");
    for (const auto family : {ip::Family::V4, ip::Family::V6}) {
        for (const auto &row : ip::SpecialBlocks(family)) {
            const bool multicast = ip::Contains(family == ip::Family::V4 ? v4 : v6, row.block.network);
            EXPECT_EQ(row.category == ip::Category::Multicast, multicast) << PrefixIn(row);
            if (multicast) {
                EXPECT_NE(row.japanese.find("マルチキャスト"), std::string_view::npos) << PrefixIn(row);
            }
        }
    }
}

TEST(Category, TokensAreDistinctLowerCaseWords)
{
    std::vector<std::string_view> tokens;
    for (int i = 0; i <= static_cast<int>(ip::Category::UniqueLocal); ++i) {
        const std::string_view token = ip::Token(static_cast<ip::Category>(i));
        EXPECT_FALSE(token.empty());
        EXPECT_EQ(token.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string_view::npos) << token;
        tokens.push_back(token);
    }
    std::sort(tokens.begin(), tokens.end());
    EXPECT_EQ(std::adjacent_find(tokens.begin(), tokens.end()), tokens.end());
}

TEST(ClassOf, ReadsTheLeadingBits)
{
    const struct {
        const char *address;
        char classful;
    } cases[] = {
        {"0.0.0.0", 'A'},   {"127.255.255.255", 'A'}, {"128.0.0.0", 'B'}, {"191.255.255.255", 'B'},
        {"192.0.0.0", 'C'}, {"223.255.255.255", 'C'}, {"224.0.0.0", 'D'}, {"239.255.255.255", 'D'},
        {"240.0.0.0", 'E'}, {"255.255.255.255", 'E'},
    };
    for (const auto &c : cases) EXPECT_EQ(ip::ClassOf(*ip::ParseAddress(c.address)), c.classful) << c.address;
    EXPECT_EQ(ip::ClassOf(*ip::ParseAddress("::1")), std::nullopt);
}

} // namespace
