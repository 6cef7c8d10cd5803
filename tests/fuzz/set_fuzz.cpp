// Builds two small address sets from arbitrary bytes and checks
// ip::AddressSet against the interval arithmetic of sets.h. The merge must be
// that union of the items (no two ranges touching), its prefixes must tile
// each range with no two that could be joined, and Subtract, Intersect, Add
// of a set, equality, Contains, the counts and Reduce must answer as the
// pieces do. Reduce must cover its set with at most the budget's prefixes
// and, on sets within a small IPv4 block, add exactly as few addresses as an
// exhaustive search over every prefix of the block finds. Sets large enough
// for the set's radix sorts are set_large_fuzz's.
#include "sets.h"

#include "ip/count.h"
#include "ip/reduce.h"
#include "ip/set.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using namespace fuzz_sets;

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

    CheckPrefixes(CheckAlgebra(a, b, refA, refB));
    return 0;
}
