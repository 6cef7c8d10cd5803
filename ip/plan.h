// Carving a network into subnets by host counts (VLSM).
#pragma once

#include "ip/prefix.h"

#include <span>
#include <string>
#include <variant>
#include <vector>

namespace ip {

struct Request {
    std::string name; // may be empty
    uint128 hosts = 0;
};

// The usable hosts of a subnet: IPv4 2^(32-N)-2, both addresses of a /31
// (RFC 3021) and the one of a /32; IPv6 every address.
uint128 UsableHosts(const Prefix &prefix);

// The length of the smallest subnet that holds the hosts: IPv4 the longest N
// whose 2^(32-N)-2 hold them (2 hosts take a /30), never longer than /30;
// IPv6 never longer than /64. Nothing where no subnet of the family does.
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
// decimal (the need can pass 2^128).
struct Shortfall {
    std::string needed;
    std::string available;
};

// Places the largest request first (equal sizes in the order given), each at
// the lowest free address aligned to its size, which fits whenever the sizes
// add up to no more than the network.
std::variant<Plan, Shortfall> PlanSubnets(const Prefix &network, std::span<const Request> requests);

} // namespace ip
