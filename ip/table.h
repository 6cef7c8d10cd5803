// Which range of many holds an address, asked millions of times: a log
// filtered by a block list of a hundred thousand networks.
#pragma once

#include "ip/set.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ip {

namespace table_detail {

// One family's ranges, sorted and disjoint, each range's ends side by side
// so that a look-up that finds it reads one cache line.
template <class Value>
struct Part {
    struct Ends {
        Value first;
        Value last;
    };
    std::vector<Ends> ranges;
    std::vector<std::uint32_t> numbers; // empty where all are 0
    std::vector<std::uint32_t> starts;  // per block of addresses: the first range ending in it or later
    int shift = 0;                      // a block is the addresses of one value of value >> shift
};

} // namespace table_detail

// Disjoint ranges of both families, each with a number, sorted; an address
// is looked up by its first bits in a table of where each such block's
// ranges start, then by binary search among the few there. The table has
// about a block for every four ranges, so that it stays in the processor's
// cache beside the ranges it leads to.
class RangeTable {
public:
    // The set's ranges, each numbered 0.
    static RangeTable Of(const AddressSet &set);
    // Every address of the ranges, each numbered by the index of the
    // smallest range that holds it (of equal sizes, the first): nested
    // networks flattened so that an address finds its most specific one.
    static RangeTable Smallest(std::span<const Range> ranges);

    // The number of the range that holds the address; nothing outside.
    std::optional<std::uint32_t> Find(const Address &address) const;
    // Find for each address, into `found` (as many): many looked up at once
    // wait for memory once, not once each, since each step reads for all
    // before the next step needs what it read.
    void FindEach(std::span<const Address> addresses, std::span<std::optional<std::uint32_t>> found) const;

private:
    table_detail::Part<std::uint32_t> v4_;
    table_detail::Part<uint128> v6_;
};

} // namespace ip
