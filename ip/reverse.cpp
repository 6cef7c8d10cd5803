#include "ip/reverse.h"

namespace ip {
namespace {

// The reverse name of the first `octets` octets of an IPv4 address.
std::string V4Zone(std::uint32_t value, int octets)
{
    std::string name;
    for (int i = octets - 1; i >= 0; --i) {
        name += std::to_string(value >> (24 - 8 * i) & 0xFF);
        name += '.';
    }
    return name + "in-addr.arpa";
}

// The reverse name of the first `nibbles` nibbles of an IPv6 address.
std::string V6Zone(uint128 value, int nibbles)
{
    std::string name;
    name.reserve(2 * static_cast<std::size_t>(nibbles) + 8);
    for (int i = nibbles - 1; i >= 0; --i) {
        name += kHexDigits[static_cast<unsigned>(value >> (124 - 4 * i)) & 0xF];
        name += '.';
    }
    return name + "ip6.arpa";
}

} // namespace

std::vector<std::string> ReverseZones(const Prefix &prefix)
{
    const Family family = prefix.network.family;
    const uint128 network = prefix.network.value;
    std::vector<std::string> zones;

    if (family == Family::V4) {
        const auto value = static_cast<std::uint32_t>(network);
        if (prefix.length > 24) {
            // RFC 2317: the /24 zone delegates the block under a name of its own.
            const std::string parent = V4Zone(value, 3);
            zones.push_back(parent);
            zones.push_back(std::to_string(value & 0xFF) + '/' + std::to_string(prefix.length) + '.'
                            + parent);
            return zones;
        }
        const int zoneLength = (prefix.length + 7) / 8 * 8;
        const std::uint32_t step = zoneLength == 0 ? 0 : std::uint32_t{1} << (32 - zoneLength);
        const std::uint32_t count = std::uint32_t{1} << (zoneLength - prefix.length);
        for (std::uint32_t i = 0; i < count; ++i) zones.push_back(V4Zone(value + i * step, zoneLength / 8));
        return zones;
    }

    const int zoneLength = (prefix.length + 3) / 4 * 4;
    const uint128 step = zoneLength == 0 ? 0 : uint128{1} << (128 - zoneLength);
    const unsigned count = 1u << (zoneLength - prefix.length);
    for (unsigned i = 0; i < count; ++i) zones.push_back(V6Zone(network + i * step, zoneLength / 4));
    return zones;
}

std::string ReversePointer(const Address &address)
{
    if (address.family == Family::V4) return V4Zone(static_cast<std::uint32_t>(address.value), 4);
    return V6Zone(address.value, 32);
}

} // namespace ip
