// Builds two address sets from arbitrary bytes and checks ip::AddressSet
// against interval arithmetic done here on sorted lists of disjoint ranges:
// the line is cut at every boundary of both lists, and each piece is in the
// answer as its membership in the two says. The merge must be that union of
// the items (no two ranges touching), its prefixes must tile each range with
// no two that could be joined, and Subtract, Intersect, Add of a set,
// equality, Contains, the counts and Reduce must answer as the pieces do.
// Reduce must cover its set with at most the budget's prefixes and, on sets
// within a small IPv4 block, add exactly as few addresses as an exhaustive
// search over every prefix of the block finds.
#include "ip/count.h"
#include "ip/reduce.h"
#include "ip/set.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <array>
#include <iterator>
#include <optional>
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

// Sorted ranges with those that overlap or touch joined.
std::vector<Range> Joined(const std::vector<Range> &sorted)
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
std::vector<Range> Normalized(std::vector<Range> ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.first < b.first; });
    return Joined(ranges);
}

// Where a sorted list's ranges start, and the addresses after their ends.
std::vector<Address> Bounds(const std::vector<Range> &ranges)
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
ip::Count SizeOf(const std::vector<Range> &ranges, Family family)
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
// are the halves of one larger prefix. Returns them all.
std::vector<ip::Prefix> CheckPrefixes(const std::vector<Range> &ranges)
{
    std::vector<ip::Prefix> all;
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
            all.push_back(p);
            if (last == r.last.value) done = true;
            else expected = last + 1;
        });
        Check(done);
    }
    return all;
}

std::size_t CountOf(const std::vector<ip::Prefix> &prefixes, Family family)
{
    return static_cast<std::size_t>(std::count_if(prefixes.begin(), prefixes.end(),
                                                  [&](const ip::Prefix &p) { return p.network.family == family; }));
}

// Items within the IPv4 block of 64 addresses at base.
Range NextSmallItem(FuzzedDataProvider &data, std::uint32_t base)
{
    const unsigned first = data.ConsumeIntegralInRange(0u, 63u);
    const unsigned last = data.ConsumeBool() ? first : data.ConsumeIntegralInRange(first, 63u);
    return {{Family::V4, base + first}, {Family::V4, base + last}};
}

// The fewest addresses that at most k prefixes covering the addresses of a
// 64-address block (bit i for base + i) add, by trying every prefix of the
// block: the node of the prefix of `size` addresses at `offset` either is
// one prefix, holds none of them, or leaves its two halves to share k.
class Exhaustive {
public:
    explicit Exhaustive(std::uint64_t held) : held_(held) {}

    std::uint64_t Waste(unsigned offset, unsigned size, std::size_t k)
    {
        const std::uint64_t mask = size == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << size) - 1) << offset;
        const auto held = static_cast<unsigned>(__builtin_popcountll(held_ & mask));
        if (held == 0) return 0;
        if (k == 0) return kNever;
        // The node's place in a heap of the block's 127 prefixes.
        std::uint64_t &memo = memo_[64 / size + offset / size][k];
        if (memo != kUnknown) return memo;
        std::uint64_t best = size - held;
        for (std::size_t low = 0; size > 1 && low <= k; ++low) {
            const std::uint64_t l = Waste(offset, size / 2, low), h = Waste(offset + size / 2, size / 2, k - low);
            if (l != kNever && h != kNever) best = std::min(best, l + h);
        }
        return memo = best;
    }

    static constexpr std::uint64_t kNever = ~std::uint64_t{0};
    static constexpr std::size_t kMostK = 13;

private:
    static constexpr std::uint64_t kUnknown = kNever - 1;
    std::uint64_t held_;
    std::array<std::array<std::uint64_t, kMostK + 1>, 128> memo_ = [] {
        std::array<std::array<std::uint64_t, kMostK + 1>, 128> unknown;
        for (auto &row : unknown) row.fill(kUnknown);
        return unknown;
    }();
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    // Now and then every item within one IPv4 block of 64 addresses, where
    // Reduce can be held against the exhaustive search.
    const bool small = data.ConsumeIntegralInRange(0, 3) == 0;
    const std::uint32_t base = data.ConsumeIntegral<std::uint32_t>() & ~std::uint32_t{63};
    Addresses addresses(data);
    const auto next = [&] { return small ? NextSmallItem(data, base) : NextItem(data, addresses); };
    std::vector<Range> itemsA, itemsB;
    const int count = data.ConsumeIntegralInRange(0, 32);
    for (int i = 0; i < count; ++i) (data.ConsumeIntegralInRange(0, 3) == 0 ? itemsB : itemsA).push_back(next());
    // Now and then enough items for the set's radix sort, copies of those
    // read, moved in steps of a power of two.
    if (!small && !itemsA.empty() && data.ConsumeIntegralInRange(0, 31) == 0) {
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
    const Range query = next();
    const std::size_t budget = data.ConsumeIntegralInRange<std::size_t>(0, Exhaustive::kMostK - 1);

    ip::AddressSet a, b;
    for (const Range &r : itemsA) a.Add(r);
    for (const Range &r : itemsB) b.Add(r);
    const std::vector<Range> refA = Normalized(itemsA), refB = Normalized(itemsB);

    Check(RangesOf(a) == refA);
    const std::vector<ip::Prefix> prefixes = CheckPrefixes(refA);
    for (const Family family : {Family::V4, Family::V6}) {
        Check(a.Size(family) == SizeOf(refA, family));
        Check(a.PrefixCount(family) == CountOf(prefixes, family));
    }
    const std::vector<Range> queries{query};
    Check(a.Contains(query) == Combine(queries, refA, [](bool q, bool in) { return q && !in; }).empty());

    // Equal to the same addresses added otherwise, and to nothing else.
    ip::AddressSet again;
    for (auto p = prefixes.rbegin(); p != prefixes.rend(); ++p) again.Add(ip::RangeOf(*p));
    Check(again == a && a == again);
    Check((a == b) == (refA == refB));
    if (!refA.empty() && refA.back().last.value != ip::MaxValue(refA.back().last.family)) {
        const Address after{refA.back().last.family, refA.back().last.value + 1};
        again.Add(Range{after, after});
        Check(!(again == a));
    }

    // Reduce: nothing for a budget below the families, else a cover of at
    // most the budget's prefixes that adds what it says, and the set itself
    // where the budget allows.
    const std::size_t families = (CountOf(prefixes, Family::V4) > 0 ? 1 : 0) + (CountOf(prefixes, Family::V6) > 0 ? 1 : 0);
    const auto reduced = ip::Reduce(a, budget);
    Check(reduced.has_value() == (budget >= families));
    if (reduced) {
        const std::vector<Range> cover = RangesOf(reduced->cover);
        Check(Combine(refA, cover, [](bool in, bool covered) { return in && !covered; }).empty());
        Check(CheckPrefixes(cover).size() <= budget);
        const ip::Count added = SizeOf(cover, Family::V4) + SizeOf(cover, Family::V6) -
                                (SizeOf(refA, Family::V4) + SizeOf(refA, Family::V6));
        Check(reduced->added == added);
        if (budget >= prefixes.size()) Check(cover == refA);
        if (small) {
            std::uint64_t held = 0;
            for (const Range &r : refA)
                for (uint128 v = r.first.value; v <= r.last.value; ++v) held |= std::uint64_t{1} << (v - base);
            Exhaustive search(held);
            Check(added == ip::Count(search.Waste(0, 64, budget)));
        }
        const auto more = ip::Reduce(a, budget + 1);
        Check(more && more->added <= reduced->added);
    }

    ip::AddressSet both = a;
    b.ForEachRange([&](const Range &r) { both.Add(r); });
    Check(RangesOf(both) == Combine(refA, refB, [](bool x, bool y) { return x || y; }));
    ip::AddressSet common = a;
    common.Intersect(b);
    Check(RangesOf(common) == Combine(refA, refB, [](bool x, bool y) { return x && y; }));
    ip::AddressSet onlyB = b;
    onlyB.Subtract(a);
    Check(RangesOf(onlyB) == Combine(refA, refB, [](bool x, bool y) { return !x && y; }));
    a.Subtract(b);
    const std::vector<Range> difference = RangesOf(a);
    CheckPrefixes(difference);
    Check(difference == Combine(refA, refB, [](bool x, bool y) { return x && !y; }));
    return 0;
}
