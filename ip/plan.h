// Carving a network into subnets by host counts (VLSM).
#pragma once

#include "ip/prefix.h"
#include "ip/set.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace ip {

struct Request {
    std::string name; // may be empty
    uint128 hosts = 0;
};

// Whether the subnet's last address is a broadcast address, no host's: IPv4
// up to /30. A /31 (RFC 3021) and a /32 have none, nor has IPv6.
bool HasBroadcast(const Prefix &prefix);

// The usable hosts of a subnet, first to last: with a broadcast address,
// all but the network address and the broadcast; without, every address.
Range HostRange(const Prefix &prefix);

// How many HostRange holds: IPv4 2^(32-N)-2, both addresses of a /31 and the
// one of a /32; IPv6 every address, except that ::/0's 2^128 does not fit
// and gives 2^128 - 1 (AddressCount says it exactly).
uint128 UsableHosts(const Prefix &prefix);

// The length of the smallest subnet that holds the hosts: IPv4 the longest N
// whose 2^(32-N)-2 hold them (2 hosts take a /30), never longer than /30;
// IPv6 never longer than /64. Nothing for 0 hosts, and nothing where no
// subnet of the family holds them (IPv4 more than 2^32 - 2).
std::optional<int> LengthFor(Family family, uint128 hosts);

struct PlannedSubnet {
    std::string name;
    uint128 requested = 0;
    Prefix prefix;
};

struct Plan {
    Prefix network;
    std::vector<PlannedSubnet> subnets; // in address order
    std::vector<Prefix> unused;         // the rest of the network as the fewest prefixes, in address order
};

// Why a plan does not fit: the addresses it needs and the network has, in
// decimal (the need can pass 2^128). A request that LengthFor refuses (0
// hosts, or more than any subnet of the family holds) makes the whole plan
// a Shortfall naming the first such request; in needed it counts as the
// power of two that would hold it, or as nothing for 0 hosts.
struct Shortfall {
    std::string needed;
    std::string available;
    std::optional<std::size_t> refused; // index into the requests
};

// Places the largest request first (equal sizes in the order given), each at
// the lowest free address aligned to its size, which fits whenever the sizes
// add up to no more than the network. No requests give an empty plan, the
// whole network unused.
std::variant<Plan, Shortfall> PlanSubnets(const Prefix &network, std::span<const Request> requests);

} // namespace ip
