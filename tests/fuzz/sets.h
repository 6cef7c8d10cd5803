// The reference the set fuzz targets hold ip::AddressSet to: interval
// arithmetic on sorted lists of disjoint ranges, where the line is cut at
// every boundary of two lists and each piece is kept as its membership in the
// two says; and the addresses and items drawn from the fuzzer's bytes.
#pragma once

#include "ip/count.h"
#include "ip/set.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace fuzz_sets {

using ip::Address;
using ip::Family;
using ip::Range;
using ip::uint128;

inline void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

// Sorted ranges with those that overlap or touch joined.
inline std::vector<Range> Joined(const std::vector<Range> &sorted)
{
    std::vector<Range> out;
    for (const Range &r : sorted) {
        if (!out.empty() && out.back().last.family == r.first.family &&
            (r.first.value <= out.back().last.value || r.first.value - out.back().last.value == 1)) {
            out.back().last.value = std::max(out.back().last.value, r.last.value);
            continue;
        }
        out.push_back(r);
    }
    return out;
}

// The items as sorted, disjoint ranges, no two touching, IPv4 first.
inline std::vector<Range> Normalized(std::vector<Range> ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.first < b.first; });
    return Joined(ranges);
}

// Where a sorted list's ranges start, and the addresses after their ends.
inline std::vector<Address> Bounds(const std::vector<Range> &ranges)
{
    std::vector<Address> bounds;
    for (const Range &r : ranges) {
        bounds.push_back(r.first);
        if (r.last.value != ip::MaxValue(r.last.family)) bounds.push_back({r.last.family, r.last.value + 1});
    }
    return bounds;
}

// The pieces of the line, cut at every start of a range of a or b and after
// every end, kept where keep(in a, in b) and joined where they touch.
template <class Keep>
std::vector<Range> Combine(const std::vector<Range> &a, const std::vector<Range> &b, Keep keep)
{
    // Both lists sorted and disjoint, so are their bounds.
    const std::vector<Address> boundsA = Bounds(a), boundsB = Bounds(b), zeros{{Family::V4, 0}, {Family::V6, 0}};
    std::vector<Address> both, cuts;
    std::merge(boundsA.begin(), boundsA.end(), boundsB.begin(), boundsB.end(), std::back_inserter(both));
    std::merge(both.begin(), both.end(), zeros.begin(), zeros.end(), std::back_inserter(cuts));
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<Range> pieces;
    std::size_t i = 0, j = 0;
    const auto in = [](const std::vector<Range> &list, std::size_t &at, const Address &x) {
        while (at < list.size() && list[at].last < x) ++at;
        return at < list.size() && list[at].first <= x && x.family == list[at].first.family;
    };
    for (std::size_t c = 0; c < cuts.size(); ++c) {
        const Address from = cuts[c];
        const bool inA = in(a, i, from), inB = in(b, j, from);
        if (!keep(inA, inB)) continue;
        const bool lastOfFamily = c + 1 == cuts.size() || cuts[c + 1].family != from.family;
        const Address to = lastOfFamily ? Address{from.family, ip::MaxValue(from.family)}
                                        : Address{from.family, cuts[c + 1].value - 1};
        pieces.push_back({from, to});
    }
    return Joined(pieces);
}

// 0 to 2^128 addresses of one family, summed here by hand.
inline ip::Count SizeOf(const std::vector<Range> &ranges, Family family)
{
    uint128 low = 0;
    bool whole = false;
    for (const Range &r : ranges) {
        if (r.first.family != family) continue;
        const uint128 n = r.last.value - r.first.value; // less one
        if (n == ~uint128{0}) whole = true;
        else low += n + 1;
    }
    return whole ? ip::Count::PowerOfTwo(128) : ip::Count(low);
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

inline Range NextItem(FuzzedDataProvider &data, Addresses &addresses)
{
    const Family family = data.ConsumeBool() ? Family::V4 : Family::V6;
    const Address a = addresses.Next(family);
    if (data.ConsumeBool()) return ip::RangeOf(ip::Prefix::Of(a, data.ConsumeIntegralInRange(0, ip::Bits(family))));
    const Address b = addresses.Next(family);
    return a.value <= b.value ? Range{a, b} : Range{b, a};
}

inline std::vector<Range> RangesOf(const ip::AddressSet &set)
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

// The union (a set's ranges added), the intersection and both differences
// of two sets against the pieces of their references; returns a less b.
inline std::vector<Range> CheckAlgebra(const ip::AddressSet &a, const ip::AddressSet &b,
                                       const std::vector<Range> &refA, const std::vector<Range> &refB)
{
    ip::AddressSet both = a;
    b.ForEachRange([&](const Range &r) { both.Add(r); });
    Check(RangesOf(both) == Combine(refA, refB, [](bool x, bool y) { return x || y; }));
    ip::AddressSet common = a;
    common.Intersect(b);
    Check(RangesOf(common) == Combine(refA, refB, [](bool x, bool y) { return x && y; }));
    ip::AddressSet onlyB = b;
    onlyB.Subtract(a);
    Check(RangesOf(onlyB) == Combine(refA, refB, [](bool x, bool y) { return !x && y; }));
    ip::AddressSet onlyA = a;
    onlyA.Subtract(b);
    std::vector<Range> difference = RangesOf(onlyA);
    Check(difference == Combine(refA, refB, [](bool x, bool y) { return x && !y; }));
    return difference;
}

} // namespace fuzz_sets
