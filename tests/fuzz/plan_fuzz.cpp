// Plans arbitrary requests into an arbitrary network and checks the result
// against the rules worked out here: each request's size is the smallest
// power of two whose usable hosts hold it (IPv4 at least a /30, IPv6 at least
// a /64), and a plan fits exactly when the sizes add up to no more than the
// network. A plan's subnets must be disjoint, aligned, inside the network,
// each of its request's size, the largest first with equal sizes in request
// order, and with the unused prefixes (no two of which could be joined)
// they must tile the network. A shortfall must name the first request no
// subnet holds, or come from sizes that pass the network.
#include "ip/plan.h"
#include "tests/fuzz/network.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using ip::uint128;

void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

// The host bits of the request's subnet, counted up one by one; -1 where no
// subnet of the family holds it.
int SizeBits(ip::Family family, uint128 hosts)
{
    if (hosts == 0) return -1;
    if (family == ip::Family::V4) {
        for (int h = 2; h <= 32; ++h)
            if ((uint128{1} << h) - 2 >= hosts) return h;
        return -1;
    }
    for (int h = 64; h < 128; ++h)
        if (uint128{1} << h >= hosts) return h;
    return 128;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const ip::Prefix network = DrawNetwork(data);
    const ip::Family family = network.network.family;
    const int bits = ip::Bits(family);
    const int networkBits = bits - network.length;

    std::vector<ip::Request> requests(data.ConsumeIntegralInRange(0, 24));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // Counts of every magnitude, near the powers of two.
        const int magnitude = data.ConsumeIntegralInRange(0, 128);
        const uint128 around = magnitude == 128 ? ~uint128{0} : uint128{1} << magnitude;
        const int offset = data.ConsumeIntegralInRange(-3, 3);
        requests[i] = {std::to_string(i), around + static_cast<uint128>(static_cast<std::int64_t>(offset))};
        if (data.ConsumeIntegralInRange(0, 15) == 0) requests[i].hosts = 0;
    }

    // In units of the smallest size in the plan, to stay within 128 bits.
    std::vector<int> sizeBits;
    std::optional<std::size_t> refused;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        sizeBits.push_back(SizeBits(family, requests[i].hosts));
        if (sizeBits.back() < 0 && !refused) refused = i;
    }
    bool fits = !refused;
    if (fits) {
        const int unit = family == ip::Family::V4 ? 2 : 64;
        uint128 total = 0;
        for (const int h : sizeBits) {
            if (h > networkBits) fits = false;
            else total += uint128{1} << (h - unit);
        }
        if (networkBits < unit) fits = fits && requests.empty();
        else fits = fits && total <= uint128{1} << (networkBits - unit);
    }

    const auto result = ip::PlanSubnets(network, requests);
    if (const auto *shortfall = std::get_if<ip::Shortfall>(&result)) {
        Check(!fits);
        Check(shortfall->refused == refused);
        Check(shortfall->available == ip::PowerOfTwo(networkBits));
        return 0;
    }
    Check(fits);
    const ip::Plan &plan = std::get<ip::Plan>(result);
    Check(plan.network == network && plan.subnets.size() == requests.size());

    uint128 next = network.network.value;
    bool full = false;
    int previousLength = -1;
    std::size_t previousIndex = 0;
    std::vector<bool> placed(requests.size());
    const auto follows = [&](const ip::Prefix &p) {
        Check(!full && p.network.family == family && p.network.value == next);
        Check((p.network.value & ~ip::Mask(family, p.length)) == 0);
        Check(ip::Contains(network, p.network) && ip::Contains(network, ip::Last(p)));
        full = ip::Last(p) == ip::Last(network);
        next = ip::Last(p).value + 1;
    };
    for (const ip::PlannedSubnet &s : plan.subnets) {
        const std::size_t index = std::stoul(s.name);
        Check(index < requests.size() && !placed[index] && s.requested == requests[index].hosts);
        placed[index] = true;
        Check(s.prefix.length == bits - sizeBits[index]);
        Check(ip::UsableHosts(s.prefix) >= s.requested);
        Check(s.prefix.length >= previousLength);
        if (s.prefix.length == previousLength) Check(index > previousIndex);
        previousLength = s.prefix.length;
        previousIndex = index;
        follows(s.prefix);
    }
    for (std::size_t i = 0; i < plan.unused.size(); ++i) {
        follows(plan.unused[i]);
        if (i > 0 && plan.unused[i - 1].length == plan.unused[i].length && plan.unused[i].length > 0) {
            const uint128 size = (ip::MaxValue(family) & ~ip::Mask(family, plan.unused[i].length)) + 1;
            Check((plan.unused[i - 1].network.value & size) != 0);
        }
    }
    Check(full);
    return 0;
}
