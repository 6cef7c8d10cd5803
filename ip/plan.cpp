#include "ip/plan.h"

#include "ip/count.h"
#include "ip/set.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>

namespace ip {

namespace {

// The smallest power of two of addresses whose subnet holds the hosts, as
// its exponent, also where no subnet of the family is that large; 0 hosts
// need none.
int HostBitsFor(Family family, uint128 hosts)
{
    if (hosts == 0) return -1;
    if (family == Family::V6) {
        if (hosts <= uint128{1} << 64) return 64;
        return set_detail::HighestBit(hosts - 1) + 1;
    }
    // 2^h - 2 >= hosts, at least a /30; hosts + 2 can pass 2^128 - 1.
    if (hosts > MaxValue(Family::V6) - 2) return hosts == MaxValue(Family::V6) - 1 ? 128 : 129;
    const uint128 needed = hosts + 2;
    const int bits = set_detail::HighestBit(needed - 1) + 1;
    return std::max(bits, 2);
}

} // namespace

Range HostRange(const Prefix &prefix)
{
    const Range all = RangeOf(prefix);
    if (prefix.network.family == Family::V6 || prefix.length >= 31) return all;
    return Range{Address{Family::V4, all.first.value + 1}, Address{Family::V4, all.last.value - 1}};
}

uint128 UsableHosts(const Prefix &prefix)
{
    const int hostBits = Bits(prefix.network.family) - prefix.length;
    if (prefix.network.family == Family::V6) return hostBits == 128 ? MaxValue(Family::V6) : uint128{1} << hostBits;
    if (hostBits == 0) return 1;
    if (hostBits == 1) return 2;
    return (uint128{1} << hostBits) - 2;
}

std::optional<int> LengthFor(Family family, uint128 hosts)
{
    const int hostBits = HostBitsFor(family, hosts);
    if (hostBits < 0 || hostBits > Bits(family)) return std::nullopt;
    return Bits(family) - hostBits;
}

std::variant<Plan, Shortfall> PlanSubnets(const Prefix &network, std::span<const Request> requests)
{
    const Family family = network.network.family;
    const int networkBits = Bits(family) - network.length;

    Count needed;
    std::optional<std::size_t> refused;
    std::vector<int> lengths(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const int hostBits = HostBitsFor(family, requests[i].hosts);
        if (hostBits >= 0) needed += Count::PowerOfTwo(hostBits);
        if (!refused && (hostBits < 0 || hostBits > Bits(family))) refused = i;
        lengths[i] = Bits(family) - hostBits;
    }
    if (refused || needed > Count::PowerOfTwo(networkBits))
        return Shortfall{needed.Decimal(), PowerOfTwo(networkBits), refused};

    // Largest first: every block placed so far is a multiple of the next
    // one's size, so each goes right after the last, aligned, and the plan
    // fills the network from its start without a gap.
    std::vector<std::size_t> order(requests.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lengths[a] < lengths[b]; });

    Plan plan;
    plan.network = Prefix{Address{family, network.network.value & Mask(family, network.length)}, network.length};
    plan.subnets.reserve(requests.size());
    uint128 next = plan.network.network.value;
    bool full = false;
    for (const std::size_t i : order) {
        const Prefix subnet{Address{family, next}, lengths[i]};
        plan.subnets.push_back(PlannedSubnet{requests[i].name, requests[i].hosts, subnet});
        const Address last = RangeOf(subnet).last;
        full = last.value == MaxValue(family) || last == RangeOf(plan.network).last;
        next = last.value + 1;
    }
    if (!full) {
        const Range rest{Address{family, next}, RangeOf(plan.network).last};
        ForEachPrefix(rest, [&](const Prefix &p) { plan.unused.push_back(p); });
    }
    return plan;
}

} // namespace ip
