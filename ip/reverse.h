// Reverse DNS zone names of a network.
#pragma once

#include "ip/prefix.h"

#include <string>
#include <vector>

namespace ip {

// The zones that together cover the network, without the final dot, in
// address order. IPv4: the one in-addr.arpa zone for /8, /16 and /24, the
// zones of the next longer of those for other lengths up to /24 (a /22 gives
// four /24 zones; 0.0.0.0/0 gives "in-addr.arpa"), and for lengths above 24
// the /24 zone and the RFC 2317 classless name ("0/26.2.0.192.in-addr.arpa").
// IPv6: ip6.arpa zones on nibble boundaries the same way (a /62 gives four
// /64 zones).
std::vector<std::string> ReverseZones(const Prefix &prefix);

} // namespace ip
