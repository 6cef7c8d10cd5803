// Reverse DNS names: the zones of a network, the pointer name of an address.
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

// The name a PTR record of the address stands under, without the final dot,
// as Python's ipaddress writes it: "1.0.0.127.in-addr.arpa", and for IPv6
// all 32 nibbles, "1.0.0.0. ... .8.b.d.0.1.0.0.2.ip6.arpa".
std::string ReversePointer(const Address &address);

} // namespace ip
