// The address space an address belongs to: the IANA IPv4 and IPv6
// Special-Purpose Address Registries and the multicast blocks, as data.
#pragma once

#include "ip/prefix.h"

#include <span>
#include <string_view>

namespace ip {

// A registry's yes/no column; some rows leave a column not applicable.
enum class Flag : std::uint8_t { No, Yes, NotApplicable };

// What a block is for, coarser than its name and fixed, so that a script
// can act on it: one of a short list that only grows. Every multicast block
// is Multicast; a special-purpose block that is globally reachable (anycast,
// AS112, AMT) is Global, as the unicast space around it.
enum class Category : std::uint8_t {
    Global,
    Private,        // RFC 1918
    Shared,         // RFC 6598, carrier-grade NAT
    Loopback,
    LinkLocal,
    Multicast,
    Documentation,
    Benchmark,
    Reserved,       // IPv4 240.0.0.0/4, IPv6 the space the IETF keeps
    Unspecified,    // 0.0.0.0/32, ::/128
    ThisNetwork,    // 0.0.0.0/8
    Broadcast,      // 255.255.255.255
    Protocol,       // the IETF's protocol assignments (192.0.0.0/24, 2001::/23)
    Dummy,          // 192.0.0.8, 100:0:0:1::/64
    Deprecated,     // 6to4 relay anycast, the first ORCHID
    Ipv4Mapped,     // ::ffff:0:0/96
    Nat64,          // 64:ff9b::/96, 64:ff9b:1::/48
    DiscardOnly,    // 100::/64
    Teredo,         // 2001::/32
    SixToFour,      // 2002::/16
    SegmentRouting, // 5f00::/16
    UniqueLocal,    // fc00::/7
};

// The category's stable token: "global", "private", "link-local", "6to4", ...
std::string_view Token(Category category);

struct SpecialBlock {
    Prefix block;
    Category category;
    std::string_view name;     // the registry's own English name, "Shared Address Space"
    std::string_view japanese; // the same in Japanese, for the text report
    std::string_view rfc;      // "RFC 6598"; several joined with ", "
    Flag globallyReachable;    // the registry's Globally Reachable column
};

// Every row of the family's table, the IPv4 multicast block 224.0.0.0/4 with
// its registry's sub-blocks and IPv6 multicast ff00::/8 included.
std::span<const SpecialBlock> SpecialBlocks(Family family);

// The most specific row that holds the address, or the family's global
// unicast row (name "Global Unicast", globally reachable) for an address in
// no block.
const SpecialBlock &AddressSpace(const Address &address);

// For an IPv6 multicast address, its scope's name ("link-local",
// "site-local", "global", ...) from RFC 4291 / RFC 7346; empty otherwise.
std::string_view MulticastScope(const Address &address);

// The IPv4 address embedded in an IPv6 one where a well-known form carries
// one: IPv4-mapped ::ffff:0:0/96, NAT64 64:ff9b::/96, 6to4 2002::/16 and
// Teredo 2001::/32 (the client's address, its bits inverted); nothing else.
struct EmbeddedV4 {
    std::string_view form; // "IPv4-mapped", "NAT64", "6to4", "Teredo"
    Address address;
};
std::optional<EmbeddedV4> Embedded(const Address &address);

// The classful class of an IPv4 address by its leading bits (RFC 791, RFC
// 1112): 'A' 0.0.0.0 to 127.255.255.255, 'B' from 128, 'C' from 192, 'D'
// (multicast) from 224, 'E' from 240; nothing for IPv6.
std::optional<char> ClassOf(const Address &address);

} // namespace ip
