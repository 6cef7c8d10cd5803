// Builds two address sets from arbitrary bytes and checks ip::AddressSet
// against plain interval arithmetic done here: the line is cut at every
// boundary of every input and output range, and each piece is in a set
// exactly when its first address lies in one of the set's items. Then the
// merge must be the union of the items (sorted, disjoint, no two touching),
// its prefixes must tile each range with no two that could be joined,
// Subtract must be the set difference, one set with the other's ranges added
// the union, and Contains true exactly for ranges made of pieces inside.
#include "ip/set.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using ip::Address;
using ip::Family;
using ip::Range;
using ip::uint128;

void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

bool In(const Range &r, const Address &a)
{
    return a.family == r.first.family && r.first.value <= a.value && a.value <= r.last.value;
}

bool InAny(const std::vector<Range> &ranges, const Address &a)
{
    return std::any_of(ranges.begin(), ranges.end(), [&](const Range &r) { return In(r, a); });
}

std::size_t CountIn(const std::vector<Range> &ranges, const Address &a)
{
    return static_cast<std::size_t>(std::count_if(ranges.begin(), ranges.end(), [&](const Range &r) { return In(r, a); }));
}

// Addresses that cluster, so that items overlap and touch: each input picks
// a base and a step, each address is base + k * step for a 12-bit k, and
// now and then one of the family's ends.
class Addresses {
public:
    explicit Addresses(FuzzedDataProvider &data)
        : data_(data), base_(Wide()), stepBits_(data.ConsumeIntegralInRange(0, 120))
    {
    }

    Address Next(Family family)
    {
        const uint128 max = ip::MaxValue(family);
        switch (data_.ConsumeIntegralInRange(0, 7)) {
        case 0: return {family, 0};
        case 1: return {family, max};
        case 2: return {family, Wide() & max};
        default: {
            const int step = std::min(stepBits_, ip::Bits(family) - 1);
            const uint128 k = data_.ConsumeIntegralInRange<std::uint16_t>(0, 4095);
            return {family, (base_ + (k << step)) & max};
        }
        }
    }

private:
    uint128 Wide() { return uint128{data_.ConsumeIntegral<std::uint64_t>()} << 64 | data_.ConsumeIntegral<std::uint64_t>(); }

    FuzzedDataProvider &data_;
    uint128 base_;
    int stepBits_;
};

Range NextItem(FuzzedDataProvider &data, Addresses &addresses)
{
    const Family family = data.ConsumeBool() ? Family::V4 : Family::V6;
    const Address a = addresses.Next(family);
    if (data.ConsumeBool()) return ip::RangeOf(ip::Prefix::Of(a, data.ConsumeIntegralInRange(0, ip::Bits(family))));
    const Address b = addresses.Next(family);
    return a.value <= b.value ? Range{a, b} : Range{b, a};
}

std::vector<Range> RangesOf(const ip::AddressSet &set)
{
    std::vector<Range> out;
    set.ForEachRange([&](const Range &r) { out.push_back(r); });
    // Disjoint, ascending, IPv4 first, with a gap between neighbours.
    for (std::size_t i = 0; i < out.size(); ++i) {
        Check(out[i].first.family == out[i].last.family && out[i].first.value <= out[i].last.value);
        if (i == 0) continue;
        const Range &before = out[i - 1];
        if (before.first.family == out[i].first.family)
            Check(before.last.value < out[i].first.value && out[i].first.value - before.last.value >= 2);
        else
            Check(before.first.family == Family::V4);
    }
    Check(set.Empty() == out.empty());
    return out;
}

// The prefixes of each range start at its first address, follow each other
// without a gap, end at its last, have no host bits, and no two neighbours
// are the halves of one larger prefix.
void CheckPrefixes(const std::vector<Range> &ranges)
{
    for (const Range &r : ranges) {
        const Family family = r.first.family;
        const int bits = ip::Bits(family);
        uint128 expected = r.first.value;
        bool done = false;
        ip::Prefix before{};
        bool haveBefore = false;
        ip::ForEachPrefix(r, [&](const ip::Prefix &p) {
            Check(!done && p.network.family == family && p.length >= 0 && p.length <= bits);
            Check(p.network.value == expected);
            const uint128 hostMask = ip::MaxValue(family) & ~ip::Mask(family, p.length);
            Check((p.network.value & hostMask) == 0);
            const uint128 last = p.network.value | hostMask;
            Check(last <= r.last.value);
            if (haveBefore && before.length == p.length && p.length > 0) {
                const uint128 size = hostMask + 1;
                Check((before.network.value & size) != 0); // not the lower half of a pair
            }
            before = p;
            haveBefore = true;
            if (last == r.last.value) done = true;
            else expected = last + 1;
        });
        Check(done);
    }
}

// Where each piece of the line starts: every item's first address and the
// one after its last, both families' zero.
std::vector<Address> Cuts(const std::vector<const std::vector<Range> *> &lists)
{
    std::vector<Address> cuts{{Family::V4, 0}, {Family::V6, 0}};
    for (const auto *list : lists)
        for (const Range &r : *list) {
            cuts.push_back(r.first);
            if (r.last.value != ip::MaxValue(r.last.family)) cuts.push_back({r.last.family, r.last.value + 1});
        }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    Addresses addresses(data);
    std::vector<Range> itemsA, itemsB;
    const int count = data.ConsumeIntegralInRange(0, 32);
    for (int i = 0; i < count; ++i) (data.ConsumeIntegralInRange(0, 3) == 0 ? itemsB : itemsA).push_back(NextItem(data, addresses));
    // Now and then enough items for the set's radix sort, copies of those
    // read, moved in steps of a power of two.
    if (!itemsA.empty() && data.ConsumeIntegralInRange(0, 15) == 0) {
        const int shift = data.ConsumeIntegralInRange(0, 20);
        for (std::size_t i = 1; itemsA.size() < 600 && i < 4000; ++i) {
            Range r = itemsA[i % itemsA.size()];
            const uint128 top = ip::MaxValue(r.first.family);
            const uint128 move = uint128{i} << shift;
            if (r.last.value > top - move) continue;
            r.first.value += move;
            r.last.value += move;
            itemsA.push_back(r);
        }
    }
    const Range query = NextItem(data, addresses);

    ip::AddressSet a, b;
    for (const Range &r : itemsA) a.Add(r);
    for (const Range &r : itemsB) b.Add(r);
    const bool contains = a.Contains(query);
    const std::vector<Range> merged = RangesOf(a);
    CheckPrefixes(merged);

    ip::AddressSet both = a;
    b.ForEachRange([&](const Range &r) { both.Add(r); });
    const std::vector<Range> united = RangesOf(both);
    a.Subtract(b);
    const std::vector<Range> difference = RangesOf(a);
    CheckPrefixes(difference);

    const std::vector<Range> queries{query};
    const auto cuts = Cuts({&itemsA, &itemsB, &merged, &united, &difference, &queries});
    bool queryInside = true;
    for (const Address &piece : cuts) {
        const bool inA = InAny(itemsA, piece);
        const bool inB = InAny(itemsB, piece);
        Check(CountIn(merged, piece) == (inA ? 1u : 0u));
        Check(CountIn(united, piece) == (inA || inB ? 1u : 0u));
        Check(CountIn(difference, piece) == (inA && !inB ? 1u : 0u));
        if (In(query, piece) && !inA) queryInside = false;
    }
    Check(contains == queryInside);
    return 0;
}
