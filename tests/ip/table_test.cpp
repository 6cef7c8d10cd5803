#include "ip/table.h"
#include "ip/grammar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <random>
#include <string>
#include <vector>

namespace {

ip::Range Item(const std::string &text)
{
    const auto range = ip::ParseItem(text);
    if (!range) ADD_FAILURE() << "not an item: " << text;
    return range ? *range : ip::Range{};
}

std::optional<std::uint32_t> Find(const ip::RangeTable &table, const std::string &address)
{
    return table.Find(*ip::ParseAddress(address));
}

TEST(RangeTable, HoldsTheAddressesOfTheSet)
{
    ip::AddressSet set;
    for (const char *item : {"10.0.0.0/8", "192.0.2.7", "198.51.100.0-198.51.100.9", "2001:db8::/32", "::/128",
                             "255.255.255.255"})
        set.Add(Item(item));
    const auto table = ip::RangeTable::Of(set);
    for (const char *inside : {"10.0.0.0", "10.255.255.255", "192.0.2.7", "198.51.100.9", "2001:db8::",
                               "2001:db8:ffff:ffff:ffff:ffff:ffff:ffff", "::", "255.255.255.255"})
        EXPECT_EQ(Find(table, inside), 0u) << inside;
    for (const char *outside : {"9.255.255.255", "11.0.0.0", "192.0.2.6", "192.0.2.8", "198.51.100.10", "2001:db9::",
                                "2001:db7:ffff:ffff:ffff:ffff:ffff:ffff", "::1", "0.0.0.0", "255.255.255.254",
                                "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"})
        EXPECT_FALSE(Find(table, outside)) << outside;
    EXPECT_FALSE(ip::RangeTable::Of(ip::AddressSet()).Find(*ip::ParseAddress("10.0.0.1")));

    // An address of a family the set has none of, also among others.
    ip::AddressSet v4;
    v4.Add(Item("10.0.0.0/8"));
    const std::vector<ip::Address> asked{*ip::ParseAddress("2001:db8::1"), *ip::ParseAddress("10.0.0.1")};
    std::vector<std::optional<std::uint32_t>> found(2, 7u);
    ip::RangeTable::Of(v4).FindEach(asked, found);
    EXPECT_EQ(found, (std::vector<std::optional<std::uint32_t>>{std::nullopt, 0u}));
}

TEST(RangeTable, FindsTheSmallestEntryThatHoldsAnAddress)
{
    const std::vector<ip::Range> entries{
        Item("10.0.0.0/8"),             // 0
        Item("10.1.0.0/16"),            // 1
        Item("10.1.2.0/24"),            // 2
        Item("10.1.2.3"),               // 3
        Item("10.1.0.0/16"),            // 4: a second of equal size, after the first
        Item("10.200.0.0-10.200.1.9"),  // 5: overlaps 6 partly
        Item("10.200.1.0-10.200.2.0"),  // 6
        Item("0.0.0.0/0"),              // 7
        Item("2001:db8::/32"),          // 8
        Item("::/0"),                   // 9
        Item("2001:db8::1"),            // 10
    };
    const auto table = ip::RangeTable::Smallest(entries);
    const struct {
        std::string address;
        std::uint32_t entry;
    } cases[] = {
        {"10.1.2.3", 3},        {"10.1.2.4", 2},      {"10.1.2.2", 2},      {"10.1.3.0", 1},
        {"10.1.255.255", 1},    {"10.2.0.0", 0},      {"10.0.255.255", 0},  {"9.9.9.9", 7},
        {"0.0.0.0", 7},         {"255.255.255.255", 7}, {"10.200.0.0", 5},  {"10.200.1.9", 6},
        {"10.200.1.10", 6},     {"10.200.2.0", 6},    {"10.200.2.1", 0},    {"2001:db8::1", 10},
        {"2001:db8::2", 8},     {"2001:db9::", 9},    {"::", 9},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 9},
    };
    for (const auto &c : cases) EXPECT_EQ(Find(table, c.address), c.entry) << c.address;
}

// Against a plain search of every entry, on random nested and overlapping
// entries clustered near each other, at many block table sizes.
TEST(RangeTable, AgreesWithAPlainSearch)
{
    std::mt19937_64 random(24);
    for (const std::size_t count : {1u, 3u, 17u, 200u, 3000u}) {
        std::vector<ip::Range> entries;
        for (std::size_t i = 0; i < count; ++i) {
            const bool v4 = random() % 2 == 0;
            const ip::Family family = v4 ? ip::Family::V4 : ip::Family::V6;
            const int bits = ip::Bits(family);
            const int length = static_cast<int>(random() % 9) + bits - 12;
            ip::uint128 value = v4 ? random() % 4096 << 20 | random() % (1u << 20) : ip::uint128{random() % 4096} << 116 | random();
            if (random() % 4 == 0) {
                const ip::uint128 last = value + random() % 5000;
                entries.push_back(ip::Range{{family, value}, {family, std::min(last, ip::MaxValue(family))}});
            } else {
                entries.push_back(ip::RangeOf(ip::Prefix::Of({family, value}, length)));
            }
        }
        const auto table = ip::RangeTable::Smallest(entries);
        ip::AddressSet set;
        for (const auto &e : entries) set.Add(e);
        const auto members = ip::RangeTable::Of(set);
        std::vector<ip::Address> probes;
        std::vector<std::optional<std::uint32_t>> expected;
        for (int probe = 0; probe < 20000; ++probe) {
            const ip::Range &near = entries[random() % entries.size()];
            const ip::Family family = near.first.family;
            ip::uint128 value = random() % 3 == 0 ? near.first.value : near.last.value;
            value += static_cast<ip::uint128>(random() % 7) - 3;
            const ip::Address address{family, value & ip::MaxValue(family)};
            std::optional<std::uint32_t> smallest;
            for (std::uint32_t i = 0; i < entries.size(); ++i) {
                const ip::Range &e = entries[i];
                if (e.first.family != family || address.value < e.first.value || address.value > e.last.value) continue;
                if (!smallest || e.last.value - e.first.value < entries[*smallest].last.value - entries[*smallest].first.value)
                    smallest = i;
            }
            ASSERT_EQ(table.Find(address), smallest) << ip::Format(address) << " among " << count;
            ASSERT_EQ(members.Find(address).has_value(), smallest.has_value()) << ip::Format(address);
            probes.push_back(address);
            expected.push_back(smallest);
        }
        // Many at once, in batches of every size.
        for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{31}, std::size_t{33}, probes.size()}) {
            std::vector<std::optional<std::uint32_t>> found(size, 12345u);
            table.FindEach(std::span(probes).first(size), found);
            ASSERT_TRUE(std::equal(found.begin(), found.end(), expected.begin())) << size << " among " << count;
        }
    }
}

} // namespace
