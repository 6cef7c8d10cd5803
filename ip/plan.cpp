#include "ip/plan.h"

#include "ip/set.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>

namespace ip {

namespace {

// A sum of powers of two up to 2^129, as many as a vector can hold: the
// addresses a plan needs, which can pass 2^128.
class AddressTotal {
public:
    void AddPowerOfTwo(int exponent)
    {
        std::size_t limb = static_cast<std::size_t>(exponent / 64);
        std::uint64_t carry = std::uint64_t{1} << (exponent % 64);
        for (; carry != 0 && limb < limbs_.size(); ++limb) {
            limbs_[limb] += carry;
            carry = limbs_[limb] < carry ? 1 : 0;
        }
    }

    bool AtMostPowerOfTwo(int exponent) const
    {
        AddressTotal bound;
        bound.AddPowerOfTwo(exponent);
        return !std::lexicographical_compare(bound.limbs_.rbegin(), bound.limbs_.rend(), limbs_.rbegin(),
                                             limbs_.rend());
    }

    std::string Decimal() const
    {
        constexpr std::uint64_t kChunk = 10'000'000'000'000'000'000u; // 10^19
        auto limbs = limbs_;
        std::string digits;
        const auto isZero = [&] { return std::all_of(limbs.begin(), limbs.end(), [](auto l) { return l == 0; }); };
        do {
            uint128 remainder = 0;
            for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
                const uint128 value = (remainder << 64) | *limb;
                *limb = static_cast<std::uint64_t>(value / kChunk);
                remainder = value % kChunk;
            }
            auto chunk = static_cast<std::uint64_t>(remainder);
            for (int i = 0; i < 19 && (chunk != 0 || !isZero()); ++i) {
                digits.push_back(static_cast<char>('0' + chunk % 10));
                chunk /= 10;
            }
        } while (!isZero());
        if (digits.empty()) return "0";
        std::reverse(digits.begin(), digits.end());
        return digits;
    }

private:
    std::array<std::uint64_t, 4> limbs_{};
};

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

bool HasBroadcast(const Prefix &prefix)
{
    return prefix.network.family == Family::V4 && prefix.length <= 30;
}

Range HostRange(const Prefix &prefix)
{
    Range hosts = RangeOf(prefix);
    if (HasBroadcast(prefix)) {
        ++hosts.first.value;
        --hosts.last.value;
    }
    return hosts;
}

uint128 UsableHosts(const Prefix &prefix)
{
    const Range hosts = HostRange(prefix);
    const uint128 lessOne = hosts.last.value - hosts.first.value;
    return lessOne == MaxValue(Family::V6) ? lessOne : lessOne + 1;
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

    AddressTotal needed;
    std::optional<std::size_t> refused;
    std::vector<int> lengths(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const int hostBits = HostBitsFor(family, requests[i].hosts);
        if (hostBits >= 0) needed.AddPowerOfTwo(hostBits);
        if (!refused && (hostBits < 0 || hostBits > Bits(family))) refused = i;
        lengths[i] = Bits(family) - hostBits;
    }
    if (refused || !needed.AtMostPowerOfTwo(networkBits))
        return Shortfall{needed.Decimal(), PowerOfTwo(networkBits), refused};

    // Largest first: every block placed so far is a multiple of the next
    // one's size, so each goes right after the last, aligned, and the plan
    // fills the network from its start without a gap.
    std::vector<std::size_t> order(requests.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lengths[a] < lengths[b]; });

    Plan plan;
    plan.network = network;
    plan.subnets.reserve(requests.size());
    uint128 next = plan.network.network.value;
    bool full = false;
    for (const std::size_t i : order) {
        const Prefix subnet = Prefix::Of(Address{family, next}, lengths[i]);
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
