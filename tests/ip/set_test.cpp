#include "ip/plan.h"
#include "ip/reduce.h"
#include "ip/set.h"
#include "ip/grammar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <random>
#include <utility>
#include <string>
#include <vector>

namespace {

ip::Range Item(const std::string &text)
{
    const auto range = ip::ParseItem(text);
    if (!range) ADD_FAILURE() << "not an item: " << text;
    return range ? *range : ip::Range{};
}

std::vector<std::string> PrefixesOf(const ip::Range &range)
{
    std::vector<std::string> out;
    ip::ForEachPrefix(range, [&](const ip::Prefix &p) { out.push_back(ip::Format(p)); });
    return out;
}

std::vector<std::string> PrefixesOf(const ip::AddressSet &set)
{
    std::vector<std::string> out;
    set.ForEachRange([&](const ip::Range &r) {
        for (auto &p : PrefixesOf(r)) out.push_back(p);
    });
    return out;
}

ip::AddressSet SetOf(std::initializer_list<const char *> items)
{
    ip::AddressSet set;
    for (const char *item : items) set.Add(Item(item));
    return set;
}

TEST(ForEachPrefix, GivesTheFewestPrefixesOfARange)
{
    const struct {
        std::string range;
        std::vector<std::string> prefixes;
    } cases[] = {
        {"10.0.0.3-10.0.1.17",
         {"10.0.0.3/32", "10.0.0.4/30", "10.0.0.8/29", "10.0.0.16/28", "10.0.0.32/27", "10.0.0.64/26",
          "10.0.0.128/25", "10.0.1.0/28", "10.0.1.16/31"}},
        {"0.0.0.0-255.255.255.255", {"0.0.0.0/0"}},
        {"::-ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", {"::/0"}},
        {"192.0.2.7", {"192.0.2.7/32"}},
        {"192.0.2.7-192.0.2.7", {"192.0.2.7/32"}},
        {"0.0.0.0", {"0.0.0.0/32"}},
        {"255.255.255.255", {"255.255.255.255/32"}},
        {"2001:db8::1", {"2001:db8::1/128"}},
        {"192.0.2.6-192.0.2.7", {"192.0.2.6/31"}},
        {"192.0.2.7-192.0.2.8", {"192.0.2.7/32", "192.0.2.8/32"}},
        {"255.255.255.254-255.255.255.255", {"255.255.255.254/31"}},
        {"2001:db8::-2001:db8::1", {"2001:db8::/127"}},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe-ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
         {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe/127"}},
        {"128.0.0.0-255.255.255.255", {"128.0.0.0/1"}},
        {"10.0.0.1/24", {"10.0.0.0/24"}},
        {"10.0.0.0 - 10.0.0.255", {"10.0.0.0/24"}},
        {"::1-::2", {"::1/128", "::2/128"}},
    };
    for (const auto &c : cases) EXPECT_EQ(PrefixesOf(Item(c.range)), c.prefixes) << c.range;
}

TEST(ForEachPrefix, AllButOneEndOfTheSpaceTakesOnePrefixPerBit)
{
    const struct {
        std::string range;
        std::size_t count;
        std::string first, last;
    } cases[] = {
        {"0.0.0.0-255.255.255.254", 32, "0.0.0.0/1", "255.255.255.254/32"},
        {"0.0.0.1-255.255.255.255", 32, "0.0.0.1/32", "128.0.0.0/1"},
        {"::1-ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 128, "::1/128", "8000::/1"},
        {"::-ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe", 128, "::/1", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe/128"},
    };
    for (const auto &c : cases) {
        const auto prefixes = PrefixesOf(Item(c.range));
        ASSERT_EQ(prefixes.size(), c.count) << c.range;
        EXPECT_EQ(prefixes.front(), c.first) << c.range;
        EXPECT_EQ(prefixes.back(), c.last) << c.range;
    }
}

TEST(ParseItem, RefusesWhatIsNoItem)
{
    for (const char *text : {"", "-", "10.0.0.5-10.0.0.4", "10.0.0.1-::1", "::1-10.0.0.1", "10.0.0.1-", "-10.0.0.1",
                             "10.0.0.0/33", "::/129", "a-b", "10.0.0.1-10.0.0.2-10.0.0.3", "10.0.0.0/8-10.1.0.0",
                             "::2-::1", "fe80::1%eth0", "010.0.0.1", "10.0.0.0/255.0.255.0"})
        EXPECT_FALSE(ip::ParseItem(text)) << '"' << text << '"';
}

TEST(FormatRange, WritesBothEnds)
{
    EXPECT_EQ(ip::Format(Item("10.0.0.0/30")), "10.0.0.0-10.0.0.3");
    EXPECT_EQ(ip::Format(Item("2001:db8::/127")), "2001:db8::-2001:db8::1");
}

TEST(RangeOf, OfAnAddressInsideAndReachesTheEnd)
{
    EXPECT_EQ(ip::RangeOf(ip::Prefix::Of(ip::Address{ip::Family::V4, 0x0A0000FF}, 24)),
              (ip::Range{ip::Address{ip::Family::V4, 0x0A000000}, ip::Address{ip::Family::V4, 0x0A0000FF}}));
    EXPECT_EQ(ip::RangeOf(ip::Prefix::Of(ip::Address{ip::Family::V6, 0}, 0)),
              (ip::Range{ip::Address{ip::Family::V6, 0}, ip::Address{ip::Family::V6, ~ip::uint128{0}}}));
}

TEST(AddressSet, MergesIntoTheFewestPrefixesIPv4First)
{
    const struct {
        std::vector<const char *> items;
        std::vector<std::string> merged;
    } cases[] = {
        {{}, {}},
        {{"10.0.0.0/25", "10.0.0.128/25"}, {"10.0.0.0/24"}},
        {{"10.0.0.128/25", "10.0.0.0/25"}, {"10.0.0.0/24"}},
        {{"10.0.0.0/24", "10.0.0.5-10.0.1.3"}, {"10.0.0.0/24", "10.0.1.0/30"}},
        {{"10.0.0.0/8", "10.1.2.3", "10.0.0.0/8"}, {"10.0.0.0/8"}},
        {{"10.0.0.1", "10.0.0.2"}, {"10.0.0.1/32", "10.0.0.2/32"}},
        {{"10.0.0.2", "10.0.0.0", "10.0.0.1", "10.0.0.3"}, {"10.0.0.0/30"}},
        {{"10.0.0.0/24", "10.0.2.0/24"}, {"10.0.0.0/24", "10.0.2.0/24"}},
        {{"2001:db8::/32", "10.0.0.0/8", "::1", "192.168.0.0/16", "::"},
         {"10.0.0.0/8", "192.168.0.0/16", "::/127", "2001:db8::/32"}},
        {{"255.255.255.255", "0.0.0.0-255.255.255.254"}, {"0.0.0.0/0"}},
        {{"255.255.255.255", "255.255.255.255"}, {"255.255.255.255/32"}},
        {{"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "8000::/1", "::/1"}, {"::/0"}},
        {{"0.0.0.0/0", "::/0", "10.0.0.0/8", "2001:db8::/32"}, {"0.0.0.0/0", "::/0"}},
        {{"10.0.0.3-10.0.1.17"},
         {"10.0.0.3/32", "10.0.0.4/30", "10.0.0.8/29", "10.0.0.16/28", "10.0.0.32/27", "10.0.0.64/26",
          "10.0.0.128/25", "10.0.1.0/28", "10.0.1.16/31"}},
    };
    for (const auto &c : cases) {
        ip::AddressSet set;
        for (const char *item : c.items) set.Add(Item(item));
        EXPECT_EQ(PrefixesOf(set), c.merged) << testing::PrintToString(c.items);
        EXPECT_EQ(set.Empty(), c.items.empty());
    }
}

// Enough ranges for the radix sort, added in descending order, in pairs
// that touch.
TEST(AddressSet, MergesManyRangesOutOfOrder)
{
    ip::AddressSet set;
    for (std::uint32_t i = 5000; i-- > 0;) {
        const std::uint32_t first = 0xFFFFFFFF - 16 * i - 15;
        set.Add(ip::Range{ip::Address{ip::Family::V4, first}, ip::Address{ip::Family::V4, first + (i % 2 ? 15 : 7)}});
    }
    std::vector<ip::Range> ranges;
    set.ForEachRange([&](const ip::Range &r) { ranges.push_back(r); });
    ASSERT_EQ(ranges.size(), 2500u);
    EXPECT_EQ(ip::Format(ranges.front()), "255.254.199.128-255.254.199.151");
    EXPECT_EQ(ip::Format(ranges.back()), "255.255.255.224-255.255.255.247");
}

// Random ranges anywhere in the space, against a plain sort and sweep.
TEST(AddressSet, MergesManyRandomRanges)
{
    std::mt19937 random(12);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> items;
    ip::AddressSet set;
    for (int i = 0; i < 3000; ++i) {
        const std::uint32_t first = random();
        const std::uint32_t last = first + std::min<std::uint32_t>(random() % 100000, 0xFFFFFFFF - first);
        items.emplace_back(first, last);
        set.Add(ip::Range{ip::Address{ip::Family::V4, first}, ip::Address{ip::Family::V4, last}});
    }
    std::sort(items.begin(), items.end());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> expected;
    for (const auto &item : items) {
        if (!expected.empty() && item.first <= expected.back().second + 1)
            expected.back().second = std::max(expected.back().second, item.second);
        else
            expected.push_back(item);
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> merged;
    set.ForEachRange([&](const ip::Range &r) {
        merged.emplace_back(static_cast<std::uint64_t>(r.first.value), static_cast<std::uint64_t>(r.last.value));
    });
    EXPECT_EQ(merged, expected);
}

TEST(AddressSet, SubtractIsTheSetDifference)
{
    const struct {
        std::vector<const char *> set, minus;
        std::vector<std::string> rest;
    } cases[] = {
        {{"10.0.0.0/24"}, {"10.0.0.128/26"}, {"10.0.0.0/25", "10.0.0.192/26"}},
        {{"10.0.0.0/24"}, {"10.0.0.0/24"}, {}},
        {{"10.0.0.0/24"}, {"0.0.0.0/0"}, {}},
        {{"10.0.0.0/24"}, {"10.0.1.0/24", "9.0.0.0/8"}, {"10.0.0.0/24"}},
        {{"10.0.0.0/24"}, {"10.0.0.0", "10.0.0.255"}, {"10.0.0.1/32", "10.0.0.2/31", "10.0.0.4/30", "10.0.0.8/29",
                                                     "10.0.0.16/28", "10.0.0.32/27", "10.0.0.64/26", "10.0.0.128/26",
                                                     "10.0.0.192/27", "10.0.0.224/28", "10.0.0.240/29",
                                                     "10.0.0.248/30", "10.0.0.252/31", "10.0.0.254/32"}},
        {{"10.0.0.0/24", "10.0.2.0/24"}, {"10.0.0.128-10.0.2.127"}, {"10.0.0.0/25", "10.0.2.128/25"}},
        {{"10.0.0.0/8", "2001:db8::/32"}, {"::/0"}, {"10.0.0.0/8"}},
        {{"10.0.0.0/8", "2001:db8::/32"}, {"0.0.0.0/0"}, {"2001:db8::/32"}},
        {{"::/0"}, {"::/1"}, {"8000::/1"}},
        {{"0.0.0.0/0"}, {"0.0.0.1-255.255.255.254"}, {"0.0.0.0/32", "255.255.255.255/32"}},
        {{"::/0"}, {"::1-ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe"},
         {"::/128", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff/128"}},
        {{}, {"10.0.0.0/8"}, {}},
        {{"10.0.0.0/30"}, {}, {"10.0.0.0/30"}},
    };
    for (const auto &c : cases) {
        ip::AddressSet set, minus;
        for (const char *item : c.set) set.Add(Item(item));
        for (const char *item : c.minus) minus.Add(Item(item));
        set.Subtract(minus);
        EXPECT_EQ(PrefixesOf(set), c.rest) << testing::PrintToString(c.set) << " - " << testing::PrintToString(c.minus);
        EXPECT_EQ(set.Empty(), c.rest.empty());
    }
}

TEST(AddressSet, ContainsOnlyRangesWhollyInside)
{
    const ip::AddressSet set = SetOf({"10.0.0.0/24", "10.0.1.0/24", "10.0.3.0/24", "2001:db8::/32"});
    const struct {
        const char *range;
        bool inside;
    } cases[] = {
        {"10.0.0.200-10.0.1.5", true}, {"10.0.0.0/23", true},      {"10.0.0.0", true},
        {"10.0.1.255", true},          {"10.0.3.0/24", true},      {"10.0.0.0/22", false},
        {"10.0.2.0", false},           {"10.0.1.0-10.0.3.0", false}, {"9.255.255.255-10.0.0.0", false},
        {"0.0.0.0/0", false},          {"2001:db8::/33", true},    {"::/0", false},
        {"10.0.0.1", true},            {"::a00:1", false},         {"2001:db9::", false},
    };
    for (const auto &c : cases) EXPECT_EQ(set.Contains(Item(c.range)), c.inside) << c.range;
    EXPECT_FALSE(ip::AddressSet{}.Contains(Item("10.0.0.0")));
    EXPECT_TRUE(SetOf({"0.0.0.0/0"}).Contains(Item("255.255.255.255")));
    EXPECT_TRUE(SetOf({"::/0"}).Contains(Item("::/0")));
}

TEST(Split, GivesTheSubnetsByIndex)
{
    const struct {
        const char *network;
        int length;
        std::string count, first, last;
        ip::uint128 lastIndex;
    } cases[] = {
        {"10.0.0.0/24", 26, "4", "10.0.0.0/26", "10.0.0.192/26", 3},
        {"10.0.0.0/24", 24, "1", "10.0.0.0/24", "10.0.0.0/24", 0},
        {"10.0.0.0/24", 32, "256", "10.0.0.0/32", "10.0.0.255/32", 255},
        {"0.0.0.0/0", 0, "1", "0.0.0.0/0", "0.0.0.0/0", 0},
        {"0.0.0.0/0", 32, "4294967296", "0.0.0.0/32", "255.255.255.255/32", 0xFFFFFFFF},
        {"255.255.255.255/32", 32, "1", "255.255.255.255/32", "255.255.255.255/32", 0},
        {"::/0", 0, "1", "::/0", "::/0", 0},
        {"::/0", 128, "340282366920938463463374607431768211456", "::/128",
         "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff/128", ~ip::uint128{0}},
        {"::/0", 1, "2", "::/1", "8000::/1", 1},
        {"2001:db8::/32", 64, "4294967296", "2001:db8::/64", "2001:db8:ffff:ffff::/64", 0xFFFFFFFF},
        {"2001:db8::/127", 128, "2", "2001:db8::/128", "2001:db8::1/128", 1},
        {"10.0.0.77/24", 25, "2", "10.0.0.0/25", "10.0.0.128/25", 1},
    };
    for (const auto &c : cases) {
        const auto network = ip::ParsePrefix(c.network);
        ASSERT_TRUE(network) << c.network;
        const auto split = ip::Split::Of(*network, c.length);
        ASSERT_TRUE(split) << c.network << " into /" << c.length;
        EXPECT_EQ(split->Count(), c.count) << c.network << " into /" << c.length;
        EXPECT_TRUE(split->LastIndex() == c.lastIndex) << c.network << " into /" << c.length;
        EXPECT_EQ(ip::Format(split->At(0)), c.first) << c.network << " into /" << c.length;
        EXPECT_EQ(ip::Format(split->At(split->LastIndex())), c.last) << c.network << " into /" << c.length;
    }
}

TEST(Split, StepsThroughTheNetworkInOrder)
{
    const auto split = ip::Split::Of(*ip::ParsePrefix("2001:db8::/32"), 64);
    EXPECT_EQ(ip::Format(split->At(1)), "2001:db8:0:1::/64");
    EXPECT_EQ(ip::Format(split->At(0x10000)), "2001:db8:1::/64");
    EXPECT_EQ(ip::Format(split->At(split->LastIndex() + 1)), "2001:db8::/64"); // modulo the count
}

TEST(Split, RefusesLengthsOutsideTheNetworkAndFamily)
{
    EXPECT_FALSE(ip::Split::Of(*ip::ParsePrefix("10.0.0.0/24"), 23));
    EXPECT_FALSE(ip::Split::Of(*ip::ParsePrefix("10.0.0.0/24"), 33));
    EXPECT_FALSE(ip::Split::Of(*ip::ParsePrefix("::/0"), 129));
    EXPECT_FALSE(ip::Split::Of(*ip::ParsePrefix("::/0"), -1));
}



TEST(AddressSet, IntersectKeepsWhatBothHold)
{
    const struct {
        ip::AddressSet a, b;
        std::vector<std::string> both;
    } cases[] = {
        {SetOf({"10.0.0.0/8", "2001:db8::/64"}), SetOf({"10.1.0.0-10.1.0.9", "2001:db8::/32", "192.0.2.1"}),
         {"10.1.0.0/29", "10.1.0.8/31", "2001:db8::/64"}},
        {SetOf({"10.0.0.0/8"}), SetOf({"11.0.0.0/8"}), {}},
        {SetOf({"10.0.0.0/24"}), SetOf({"10.0.0.255-10.0.1.0"}), {"10.0.0.255/32"}},
        {SetOf({"0.0.0.0/0", "::/0"}), SetOf({"255.255.255.255", "::"}), {"255.255.255.255/32", "::/128"}},
        // Many small pieces of one range against one another's gaps.
        {SetOf({"10.0.0.0/30", "10.0.0.8/30", "10.0.0.16/30"}), SetOf({"10.0.0.2-10.0.0.17"}),
         {"10.0.0.2/31", "10.0.0.8/30", "10.0.0.16/31"}},
        {SetOf({"10.0.0.0/8"}), ip::AddressSet(), {}},
    };
    for (const auto &c : cases) {
        ip::AddressSet a = c.a;
        a.Intersect(c.b);
        EXPECT_EQ(PrefixesOf(a), c.both);
        ip::AddressSet b = c.b;
        b.Intersect(c.a);
        EXPECT_EQ(PrefixesOf(b), c.both);
    }
}

TEST(AddressSet, EqualWhenTheAddressesAre)
{
    EXPECT_EQ(SetOf({"10.0.0.0/24", "10.0.1.0/24"}), SetOf({"10.0.0.0/23"}));
    EXPECT_EQ(SetOf({"2001:db8::/33", "10.0.0.0-10.0.0.9", "2001:db8:8000::/33"}),
              SetOf({"10.0.0.0/29", "10.0.0.8/31", "2001:db8::/32"}));
    EXPECT_EQ(ip::AddressSet(), ip::AddressSet());
    EXPECT_FALSE(SetOf({"10.0.0.0/23"}) == SetOf({"10.0.0.0/24"}));
    EXPECT_FALSE(SetOf({"10.0.0.1"}) == SetOf({"::a00:1"}));
    EXPECT_FALSE(SetOf({"0.0.0.0/0"}) == ip::AddressSet());
}

TEST(AddressSet, CountsAddressesAndPrefixesOfEachFamily)
{
    const struct {
        ip::AddressSet set;
        std::string v4, v6;
        std::size_t prefixes4, prefixes6;
    } cases[] = {
        {SetOf({"10.0.0.0/8", "192.0.2.1", "10.0.0.0/9"}), "16777217", "0", 2, 0},
        {SetOf({"0.0.0.0/0"}), "4294967296", "0", 1, 0},
        {SetOf({"::/0"}), "0", "340282366920938463463374607431768211456", 0, 1},
        {SetOf({"::/1", "8000::-ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe"}), "0",
         "340282366920938463463374607431768211455", 0, 128},
        {SetOf({"10.0.0.3-10.0.1.17", "2001:db8::/127", "2001:db8::5"}), "271", "3", 9, 2},
        {ip::AddressSet(), "0", "0", 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.set.Size(ip::Family::V4).Decimal(), c.v4);
        EXPECT_EQ(c.set.Size(ip::Family::V6).Decimal(), c.v6);
        EXPECT_EQ(c.set.PrefixCount(ip::Family::V4), c.prefixes4);
        EXPECT_EQ(c.set.PrefixCount(ip::Family::V6), c.prefixes6);
    }
}

TEST(Count, AddsSubtractsComparesAndWritesPastTwoTo128)
{
    const ip::Count whole = ip::Count::PowerOfTwo(128);
    EXPECT_EQ(whole.Decimal(), "340282366920938463463374607431768211456");
    EXPECT_EQ(whole.Exponent(), 128);
    EXPECT_EQ((whole + ip::Count(~ip::uint128{0})).Decimal(), "680564733841876926926749214863536422911");
    EXPECT_EQ((whole - ip::Count(1)).Decimal(), "340282366920938463463374607431768211455");
    EXPECT_EQ((whole - ip::Count(1)).Exponent(), std::nullopt);
    EXPECT_LT(ip::Count(~ip::uint128{0}), whole);
    EXPECT_GT(whole + ip::Count(1), whole);
    EXPECT_EQ(ip::Count().Decimal(), "0");
    EXPECT_EQ(ip::Count().Exponent(), std::nullopt);
    EXPECT_EQ(ip::Count(1).Exponent(), 0);
    EXPECT_EQ(ip::Count(uint64_t{1} << 40).Exponent(), 40);
    EXPECT_EQ((ip::Count(2) + ip::Count(1)).Exponent(), std::nullopt);
    EXPECT_EQ(ip::Count::PowerOfTwo(129).Decimal(), "680564733841876926926749214863536422912");
}

TEST(HostRange, CountsAsTheReportDoes)
{
    const struct {
        const char *network, *first, *last;
    } cases[] = {
        {"192.0.2.0/29", "192.0.2.1", "192.0.2.6"},
        {"192.0.2.7/31", "192.0.2.6", "192.0.2.7"},
        {"192.0.2.7/32", "192.0.2.7", "192.0.2.7"},
        {"0.0.0.0/0", "0.0.0.1", "255.255.255.254"},
        {"2001:db8::/127", "2001:db8::", "2001:db8::1"},
        {"::/0", "::", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
    };
    for (const auto &c : cases) {
        const ip::Range hosts = ip::HostRange(*ip::ParsePrefix(c.network));
        EXPECT_EQ(ip::Format(hosts), std::string(c.first) + "-" + c.last) << c.network;
    }
}

TEST(Reduce, CoversWithTheFewestAddedAddresses)
{
    const struct {
        ip::AddressSet set;
        std::size_t budget;
        std::vector<std::string> cover;
        std::string added;
    } cases[] = {
        {SetOf({"10.0.0.0/24", "10.0.2.0/24", "10.0.4.0/24"}), 2, {"10.0.0.0/22", "10.0.4.0/24"}, "512"},
        {SetOf({"10.0.0.0/24", "10.0.2.0/24", "10.0.4.0/24"}), 1, {"10.0.0.0/21"}, "1280"},
        {SetOf({"10.0.0.0/24", "10.0.2.0/24", "10.0.4.0/24"}), 3, {"10.0.0.0/24", "10.0.2.0/24", "10.0.4.0/24"}, "0"},
        // Joining the cheapest neighbours first would end at 42 added.
        {SetOf({"10.0.0.0/31", "10.0.0.9", "10.0.0.24", "10.0.0.30/31", "10.0.0.44/30", "10.0.0.53-10.0.0.56"}), 3,
         {"10.0.0.0/27", "10.0.0.44/30", "10.0.0.48/28"}, "38"},
        // The best share of the budget between two halves is not the first
        // that betters a smaller budget: 24 added with that one.
        {SetOf({"10.0.0.7", "10.0.0.8/29", "10.0.0.30", "10.0.0.50", "10.0.0.53-10.0.0.54"}), 3,
         {"10.0.0.0/28", "10.0.0.30/32", "10.0.0.48/29"}, "12"},
        // The budget goes where it saves the most: IPv6's far halves cost more.
        {SetOf({"10.0.0.0/24", "10.0.3.0/24", "2001:db8::/33", "2001:db8:c000::/34"}), 3,
         {"10.0.0.0/22", "2001:db8::/33", "2001:db8:c000::/34"}, "512"},
        {SetOf({"0.0.0.1", "255.255.255.255"}), 1, {"0.0.0.0/0"}, "4294967294"},
        {SetOf({"::1", "ffff::"}), 1, {"::/0"}, "340282366920938463463374607431768211454"},
        {ip::AddressSet(), 0, {}, "0"},
    };
    for (const auto &c : cases) {
        const auto reduced = ip::Reduce(c.set, c.budget);
        ASSERT_TRUE(reduced.has_value());
        EXPECT_EQ(PrefixesOf(reduced->cover), c.cover);
        EXPECT_EQ(reduced->added.Decimal(), c.added);
    }
    EXPECT_FALSE(ip::Reduce(SetOf({"10.0.0.0/24", "2001:db8::/32"}), 1).has_value());
    EXPECT_FALSE(ip::Reduce(SetOf({"10.0.0.0/24"}), 0).has_value());
}

} // namespace
