// Builds a set of hundreds of items of one family, enough for
// ip::AddressSet's radix sorts, from copies of a few items drawn from
// arbitrary bytes, moved in steps of a power of two, and a small second set. The merge must be the union of the
// items, its counts those of sets.h's reference, and Add of a set, Intersect
// and Subtract, each of which sorts again, must answer as its pieces do.
// The small sets' other properties are set_fuzz's, where each input costs a
// fraction of these.
#include "sets.h"

#include "ip/set.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace fuzz_sets;

// Enough for the IPv4 radix sort, which starts at 512 ranges; the IPv6 one
// starts at 64.
constexpr std::size_t kLargeSet = 600;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    Addresses addresses(data);
    std::vector<Range> itemsA, itemsB;
    const int count = data.ConsumeIntegralInRange(1, 16);
    for (int i = 0; i < count; ++i) itemsA.push_back(NextItem(data, addresses));
    const int countB = data.ConsumeIntegralInRange(0, 16);
    for (int i = 0; i < countB; ++i) itemsB.push_back(NextItem(data, addresses));
    // Copies of the items of the first one's family, so that the family has
    // enough ranges for its sort.
    std::vector<Range> seeds;
    for (const Range &r : itemsA)
        if (r.first.family == itemsA.front().first.family) seeds.push_back(r);
    const int shift = data.ConsumeIntegralInRange(0, 20);
    for (std::size_t i = 1; itemsA.size() < kLargeSet && i < 4000; ++i) {
        Range r = seeds[i % seeds.size()];
        const uint128 move = uint128{i} << shift;
        if (r.last.value > ip::MaxValue(r.first.family) - move) continue;
        r.first.value += move;
        r.last.value += move;
        itemsA.push_back(r);
    }

    ip::AddressSet a, b;
    for (const Range &r : itemsA) a.Add(r);
    for (const Range &r : itemsB) b.Add(r);
    const std::vector<Range> refA = Normalized(itemsA), refB = Normalized(itemsB);
    Check(RangesOf(a) == refA);
    for (const Family family : {Family::V4, Family::V6}) Check(a.Size(family) == SizeOf(refA, family));
    Check((a == b) == (refA == refB));

    CheckAlgebra(a, b, refA, refB);
    return 0;
}
