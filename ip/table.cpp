#include "ip/table.h"

#include <algorithm>
#include <array>
#include <bit>

namespace ip {
namespace {

using table_detail::Part;


template <class Value>
void Append(Part<Value> &part, Value first, Value last, std::uint32_t number)
{
    if (!part.ranges.empty() && part.ranges.back().last + 1 == first && part.numbers.back() == number) {
        part.ranges.back().last = last;
        return;
    }
    part.ranges.push_back({first, last});
    part.numbers.push_back(number);
}

template <class Value>
void Index(Part<Value> &part)
{
    if (part.ranges.empty()) return;
    const std::size_t size = part.ranges.size();
    const int bits = std::clamp(static_cast<int>(std::bit_width(size / 4)), 1, 20);
    part.shift = static_cast<int>(sizeof(Value)) * 8 - bits;
    const std::size_t blocks = std::size_t{1} << bits;
    part.starts.assign(blocks + 1, static_cast<std::uint32_t>(size));
    std::size_t i = 0;
    for (std::size_t block = 0; block < blocks; ++block) {
        const Value blockFirst = static_cast<Value>(block) << part.shift;
        while (i < size && part.ranges[i].last < blockFirst) ++i;
        part.starts[block] = static_cast<std::uint32_t>(i);
    }
}

// Where the range that holds the value is, if any: it is the first to end
// at or after the value, among its block's ranges or the one that reaches
// into the next block.
struct Candidates {
    std::uint32_t begin;
    std::uint32_t end;
};

template <class Value>
Candidates CandidatesOf(const Part<Value> &part, Value value)
{
    const auto block = static_cast<std::size_t>(value >> part.shift);
    const auto size = static_cast<std::uint32_t>(part.ranges.size());
    return {part.starts[block], std::min(part.starts[block + 1] + 1, size)};
}

template <class Value>
std::optional<std::uint32_t> Search(const Part<Value> &part, Value value, Candidates candidates)
{
    const auto begin = part.ranges.begin() + candidates.begin;
    const auto end = part.ranges.begin() + candidates.end;
    const auto found = std::partition_point(begin, end, [&](const auto &r) { return r.last < value; });
    if (found == end || found->first > value) return std::nullopt;
    return part.numbers.empty() ? 0 : part.numbers[static_cast<std::size_t>(found - part.ranges.begin())];
}

template <class Value>
std::optional<std::uint32_t> FindIn(const Part<Value> &part, Value value)
{
    if (part.ranges.empty()) return std::nullopt;
    return Search(part, value, CandidatesOf(part, value));
}

// A sweep over the ranges in order of their first addresses, the ranges
// that hold the current address in a heap whose top is the smallest (of
// equals, the first given): each piece of the line goes to the top, until
// the top ends or another range begins.
template <class Value>
void Flatten(std::span<const Range> ranges, Family family, Part<Value> &part)
{
    struct Entry {
        Value first;
        Value last;
        std::uint32_t number;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const Range &r = ranges[i];
        if (r.first.family == family)
            entries.push_back({static_cast<Value>(r.first.value), static_cast<Value>(r.last.value), static_cast<std::uint32_t>(i)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.first < b.first; });
    const auto larger = [](const Entry &a, const Entry &b) {
        const Value sizeA = a.last - a.first;
        const Value sizeB = b.last - b.first;
        return sizeA != sizeB ? sizeA > sizeB : a.number > b.number;
    };
    std::vector<Entry> holding;
    std::size_t next = 0;
    Value at = 0;
    while (next < entries.size() || !holding.empty()) {
        if (holding.empty()) at = entries[next].first;
        for (; next < entries.size() && entries[next].first <= at; ++next) {
            holding.push_back(entries[next]);
            std::push_heap(holding.begin(), holding.end(), larger);
        }
        while (!holding.empty() && holding.front().last < at) {
            std::pop_heap(holding.begin(), holding.end(), larger);
            holding.pop_back();
        }
        if (holding.empty()) continue;
        Value last = holding.front().last;
        if (next < entries.size() && entries[next].first - 1 < last) last = entries[next].first - 1;
        Append(part, at, last, holding.front().number);
        if (last == static_cast<Value>(~Value{0})) break;
        at = last + 1;
    }
}

} // namespace

RangeTable RangeTable::Of(const AddressSet &set)
{
    RangeTable table;
    set.ForEachRange([&](const Range &r) {
        if (r.first.family == Family::V4)
            table.v4_.ranges.push_back({static_cast<std::uint32_t>(r.first.value), static_cast<std::uint32_t>(r.last.value)});
        else
            table.v6_.ranges.push_back({r.first.value, r.last.value});
    });
    Index(table.v4_);
    Index(table.v6_);
    return table;
}

RangeTable RangeTable::Smallest(std::span<const Range> ranges)
{
    RangeTable table;
    Flatten(ranges, Family::V4, table.v4_);
    Flatten(ranges, Family::V6, table.v6_);
    Index(table.v4_);
    Index(table.v6_);
    return table;
}

std::optional<std::uint32_t> RangeTable::Find(const Address &address) const
{
    if (address.family == Family::V4) return FindIn(v4_, static_cast<std::uint32_t>(address.value));
    return FindIn(v6_, address.value);
}

void RangeTable::FindEach(std::span<const Address> addresses, std::span<std::optional<std::uint32_t>> found) const
{
    // In steps of a few dozen: each step's reads are independent, so the
    // processor has them all under way at once.
    constexpr std::size_t kStep = 32;
    std::array<Candidates, kStep> candidates;
    std::uint64_t touched = 0;
    for (std::size_t start = 0; start < addresses.size(); start += kStep) {
        const std::size_t count = std::min(kStep, addresses.size() - start);
        const auto each = [&](auto &&step) {
            for (std::size_t i = 0; i < count; ++i) {
                const Address &a = addresses[start + i];
                if (a.family == Family::V4) {
                    if (!v4_.ranges.empty()) step(v4_, static_cast<std::uint32_t>(a.value), i);
                } else if (!v6_.ranges.empty()) {
                    step(v6_, a.value, i);
                }
            }
        };
        each([&](const auto &part, auto value, std::size_t i) { candidates[i] = CandidatesOf(part, value); });
        // The first candidate's cache line, read for all: it mostly holds the
        // others too.
        each([&](const auto &part, auto, std::size_t i) {
            if (candidates[i].begin < candidates[i].end)
                touched += static_cast<std::uint64_t>(part.ranges[candidates[i].begin].last);
        });
        for (std::size_t i = 0; i < count; ++i) found[start + i] = std::nullopt;
        each([&](const auto &part, auto value, std::size_t i) { found[start + i] = Search(part, value, candidates[i]); });
    }
    // Kept, so that the reads that only fill the cache are not left out.
    const volatile std::uint64_t kept = touched;
    static_cast<void>(kept);
}

} // namespace ip
