#include "ip/plan.h"
#include "ip/grammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr ip::uint128 kMax = ~ip::uint128{0};

ip::Prefix Net(const char *text)
{
    const auto prefix = ip::ParsePrefix(text);
    if (!prefix) ADD_FAILURE() << "not a prefix: " << text;
    return prefix ? *prefix : ip::Prefix{};
}

// "name prefix" for each subnet, then "unused prefix" for the rest.
std::vector<std::string> Lines(const ip::Plan &plan)
{
    std::vector<std::string> lines;
    for (const auto &s : plan.subnets) lines.push_back(s.name + " " + ip::Format(s.prefix));
    for (const auto &p : plan.unused) lines.push_back("unused " + ip::Format(p));
    return lines;
}

std::vector<std::string> Planned(const char *network, const std::vector<ip::Request> &requests)
{
    const auto result = ip::PlanSubnets(Net(network), requests);
    if (const auto *shortfall = std::get_if<ip::Shortfall>(&result)) {
        ADD_FAILURE() << network << " does not fit: needs " << shortfall->needed << " of " << shortfall->available;
        return {};
    }
    return Lines(std::get<ip::Plan>(result));
}

TEST(UsableHosts, CountsIPv4LessNetworkAndBroadcastButNotForPointToPoint)
{
    const struct {
        const char *prefix;
        ip::uint128 hosts;
    } cases[] = {
        {"10.0.0.0/24", 254},
        {"10.0.0.0/30", 2},
        {"10.0.0.0/31", 2},
        {"10.0.0.0/32", 1},
        {"0.0.0.0/0", 4294967294u},
        {"2001:db8::/64", ip::uint128{1} << 64},
        {"2001:db8::/127", 2},
        {"2001:db8::/128", 1},
        {"::/1", ip::uint128{1} << 127},
        {"::/0", kMax}, // 2^128 does not fit
    };
    for (const auto &c : cases) EXPECT_TRUE(ip::UsableHosts(Net(c.prefix)) == c.hosts) << c.prefix;
}

TEST(LengthFor, TakesTheSmallestSubnetThatHoldsTheHosts)
{
    const struct {
        ip::Family family;
        ip::uint128 hosts;
        std::optional<int> length;
    } cases[] = {
        {ip::Family::V4, 0, std::nullopt},
        {ip::Family::V4, 1, 30},
        {ip::Family::V4, 2, 30},
        {ip::Family::V4, 3, 29},
        {ip::Family::V4, 6, 29},
        {ip::Family::V4, 7, 28},
        {ip::Family::V4, 30, 27},
        {ip::Family::V4, 31, 26},
        {ip::Family::V4, 60, 26}, // not a /27 of 30 usable
        {ip::Family::V4, 62, 26},
        {ip::Family::V4, 63, 25},
        {ip::Family::V4, 500, 23},
        {ip::Family::V4, 4294967294u, 0},
        {ip::Family::V4, 4294967295u, std::nullopt},
        {ip::Family::V4, kMax, std::nullopt},
        {ip::Family::V6, 0, std::nullopt},
        {ip::Family::V6, 1, 64},
        {ip::Family::V6, ip::uint128{1} << 64, 64},
        {ip::Family::V6, (ip::uint128{1} << 64) + 1, 63},
        {ip::Family::V6, ip::uint128{1} << 127, 1},
        {ip::Family::V6, (ip::uint128{1} << 127) + 1, 0},
        {ip::Family::V6, kMax, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ip::LengthFor(c.family, c.hosts), c.length)
            << "IPv" << static_cast<int>(c.family) << " " << ip::Decimal(c.hosts);
}

TEST(PlanSubnets, PlacesTheLargestFirstAndListsTheRest)
{
    const struct {
        const char *network;
        std::vector<ip::Request> requests;
        std::vector<std::string> lines;
    } cases[] = {
        {"10.0.0.0/22",
         {{"sales", 500}, {"lab", 120}, {"", 60}},
         {"sales 10.0.0.0/23", "lab 10.0.2.0/25", " 10.0.2.128/26", "unused 10.0.2.192/26", "unused 10.0.3.0/24"}},
        // Equal sizes keep the order given.
        {"192.168.0.0/24",
         {{"a", 10}, {"b", 14}, {"c", 12}},
         {"a 192.168.0.0/28", "b 192.168.0.16/28", "c 192.168.0.32/28", "unused 192.168.0.48/28",
          "unused 192.168.0.64/26", "unused 192.168.0.128/25"}},
        // Smaller first in the request, placed after the larger.
        {"192.168.0.0/24",
         {{"x", 2}, {"y", 100}, {"z", 1}},
         {"y 192.168.0.0/25", "x 192.168.0.128/30", "z 192.168.0.132/30", "unused 192.168.0.136/29",
          "unused 192.168.0.144/28", "unused 192.168.0.160/27", "unused 192.168.0.192/26"}},
        // Sizes that add up to the network fill it.
        {"10.0.0.0/24", {{"a", 126}, {"b", 62}, {"c", 30}, {"d", 14}, {"e", 6}, {"f", 2}, {"g", 1}},
         {"a 10.0.0.0/25", "b 10.0.0.128/26", "c 10.0.0.192/27", "d 10.0.0.224/28", "e 10.0.0.240/29",
          "f 10.0.0.248/30", "g 10.0.0.252/30"}},
        {"10.1.2.3/24", {{"a", 254}}, {"a 10.1.2.0/24"}},
        {"10.0.0.0/30", {{"a", 2}}, {"a 10.0.0.0/30"}},
        {"10.0.0.0/24", {}, {"unused 10.0.0.0/24"}},
        {"0.0.0.0/0", {{"all", 4294967294u}}, {"all 0.0.0.0/0"}},
        {"0.0.0.0/0", {{"a", 1}},
         {"a 0.0.0.0/30",          "unused 0.0.0.4/30",    "unused 0.0.0.8/29",   "unused 0.0.0.16/28",
          "unused 0.0.0.32/27",    "unused 0.0.0.64/26",   "unused 0.0.0.128/25", "unused 0.0.1.0/24",
          "unused 0.0.2.0/23",     "unused 0.0.4.0/22",    "unused 0.0.8.0/21",   "unused 0.0.16.0/20",
          "unused 0.0.32.0/19",    "unused 0.0.64.0/18",   "unused 0.0.128.0/17", "unused 0.1.0.0/16",
          "unused 0.2.0.0/15",     "unused 0.4.0.0/14",    "unused 0.8.0.0/13",   "unused 0.16.0.0/12",
          "unused 0.32.0.0/11",    "unused 0.64.0.0/10",   "unused 0.128.0.0/9",  "unused 1.0.0.0/8",
          "unused 2.0.0.0/7",      "unused 4.0.0.0/6",     "unused 8.0.0.0/5",    "unused 16.0.0.0/4",
          "unused 32.0.0.0/3",     "unused 64.0.0.0/2",    "unused 128.0.0.0/1"}},
        // IPv6 never goes longer than /64.
        {"2001:db8::/56", {{"a", 1}, {"b", 300}},
         {"a 2001:db8::/64", "b 2001:db8:0:1::/64", "unused 2001:db8:0:2::/63", "unused 2001:db8:0:4::/62",
          "unused 2001:db8:0:8::/61", "unused 2001:db8:0:10::/60", "unused 2001:db8:0:20::/59",
          "unused 2001:db8:0:40::/58", "unused 2001:db8:0:80::/57"}},
        {"2001:db8::/64", {{"a", ip::uint128{1} << 64}}, {"a 2001:db8::/64"}},
        {"2001:db8::/63", {{"a", (ip::uint128{1} << 64) + 1}}, {"a 2001:db8::/63"}},
        {"::/0", {{"a", kMax}}, {"a ::/0"}},
        {"::/0", {{"a", ip::uint128{1} << 127}, {"b", ip::uint128{1} << 127}}, {"a ::/1", "b 8000::/1"}},
        {"::/0", {{"a", ip::uint128{1} << 127}, {"b", 1}},
         {"a ::/1", "b 8000::/64", "unused 8000:0:0:1::/64", "unused 8000:0:0:2::/63", "unused 8000:0:0:4::/62",
          "unused 8000:0:0:8::/61", "unused 8000:0:0:10::/60", "unused 8000:0:0:20::/59", "unused 8000:0:0:40::/58",
          "unused 8000:0:0:80::/57", "unused 8000:0:0:100::/56", "unused 8000:0:0:200::/55",
          "unused 8000:0:0:400::/54", "unused 8000:0:0:800::/53", "unused 8000:0:0:1000::/52",
          "unused 8000:0:0:2000::/51", "unused 8000:0:0:4000::/50", "unused 8000:0:0:8000::/49",
          "unused 8000:0:1::/48", "unused 8000:0:2::/47", "unused 8000:0:4::/46", "unused 8000:0:8::/45",
          "unused 8000:0:10::/44", "unused 8000:0:20::/43", "unused 8000:0:40::/42", "unused 8000:0:80::/41",
          "unused 8000:0:100::/40", "unused 8000:0:200::/39", "unused 8000:0:400::/38", "unused 8000:0:800::/37",
          "unused 8000:0:1000::/36", "unused 8000:0:2000::/35", "unused 8000:0:4000::/34",
          "unused 8000:0:8000::/33", "unused 8000:1::/32", "unused 8000:2::/31", "unused 8000:4::/30",
          "unused 8000:8::/29", "unused 8000:10::/28", "unused 8000:20::/27", "unused 8000:40::/26",
          "unused 8000:80::/25", "unused 8000:100::/24", "unused 8000:200::/23", "unused 8000:400::/22",
          "unused 8000:800::/21", "unused 8000:1000::/20", "unused 8000:2000::/19", "unused 8000:4000::/18",
          "unused 8000:8000::/17", "unused 8001::/16", "unused 8002::/15", "unused 8004::/14", "unused 8008::/13",
          "unused 8010::/12", "unused 8020::/11", "unused 8040::/10", "unused 8080::/9", "unused 8100::/8",
          "unused 8200::/7", "unused 8400::/6", "unused 8800::/5", "unused 9000::/4", "unused a000::/3",
          "unused c000::/2"}},
    };
    for (const auto &c : cases) EXPECT_EQ(Planned(c.network, c.requests), c.lines) << c.network;
}

TEST(PlanSubnets, SaysWhatAPlanThatDoesNotFitNeeds)
{
    const struct {
        const char *network;
        std::vector<ip::Request> requests;
        std::string needed, available;
        std::optional<std::size_t> refused;
    } cases[] = {
        {"10.0.0.0/24", {{"a", 200}, {"b", 100}}, "384", "256", std::nullopt},
        {"10.0.0.0/24", {{"a", 255}}, "512", "256", std::nullopt},
        {"10.0.0.0/26", {{"a", 30}, {"b", 30}, {"c", 1}}, "68", "64", std::nullopt},
        {"10.0.0.0/27", {{"a", 60}}, "64", "32", std::nullopt},
        {"10.0.0.0/31", {{"a", 1}}, "4", "2", std::nullopt},
        {"10.0.0.0/32", {{"a", 1}}, "4", "1", std::nullopt},
        {"0.0.0.0/0", {{"a", 4294967294u}, {"b", 1}}, "4294967300", "4294967296", std::nullopt},
        {"2001:db8::/120", {{"a", 1}}, "18446744073709551616", "256", std::nullopt},
        {"2001:db8::/64", {{"a", 1}, {"b", 1}}, "36893488147419103232", "18446744073709551616", std::nullopt},
        // The need passes 2^128.
        {"::/0", {{"a", kMax}, {"b", kMax}},
         "680564733841876926926749214863536422912", "340282366920938463463374607431768211456",
         std::nullopt},
        // No subnet holds 0 hosts, nor more than an IPv4 /0.
        {"10.0.0.0/8", {{"a", 1}, {"b", 0}, {"c", 0}}, "4", "16777216", 1},
        {"10.0.0.0/8", {{"a", 4294967295u}}, "8589934592", "16777216", 0},
        {"10.0.0.0/8", {{"a", kMax}}, "680564733841876926926749214863536422912", "16777216", 0},
        {"2001:db8::/32", {{"a", 0}}, "0", "79228162514264337593543950336", 0},
    };
    for (const auto &c : cases) {
        const auto result = ip::PlanSubnets(Net(c.network), c.requests);
        const auto *shortfall = std::get_if<ip::Shortfall>(&result);
        ASSERT_TRUE(shortfall) << c.network;
        EXPECT_EQ(shortfall->needed, c.needed) << c.network;
        EXPECT_EQ(shortfall->available, c.available) << c.network;
        EXPECT_EQ(shortfall->refused, c.refused) << c.network;
    }
}

TEST(PlanSubnets, KeepsNamesAndRequestedCounts)
{
    const std::vector<ip::Request> requests{{"small", 3}, {"big", 40}};
    const auto plan = std::get<ip::Plan>(ip::PlanSubnets(Net("172.16.0.0/24"), requests));
    ASSERT_EQ(plan.subnets.size(), 2u);
    EXPECT_EQ(plan.subnets[0].name, "big");
    EXPECT_TRUE(plan.subnets[0].requested == 40);
    EXPECT_EQ(plan.subnets[1].name, "small");
    EXPECT_TRUE(plan.subnets[1].requested == 3);
    EXPECT_EQ(ip::Format(plan.network), "172.16.0.0/24");
}

} // namespace
