// Fewer prefixes for a set, for tables with a limit: a router's, a
// firewall's.
#pragma once

#include "ip/count.h"
#include "ip/set.h"

#include <cstddef>
#include <optional>

namespace ip {

struct Reduction {
    AddressSet cover; // holds every address of the set
    Count added;      // the cover's addresses that the set does not hold
};

// At most `budget` prefixes that hold every address of the set and, of all
// such covers, add the fewest other addresses: an exact optimum, found by a
// dynamic programme over the tree of the set's prefixes in time in
// proportion to their number times the budget. The budget is one for both
// families, shared where it saves the most addresses (a table holds both);
// the cover is the set itself where the budget reaches its prefix count.
// Nothing where the budget is below the number of families in the set.
std::optional<Reduction> Reduce(const AddressSet &set, std::size_t budget);

} // namespace ip
