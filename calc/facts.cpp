#include "calc/facts.h"

#include "ip/prefix.h"
#include "ip/reverse.h"

#include <bit>

namespace calc {

std::string Dotted(std::uint32_t value)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (shift < 24) text += '.';
        text += std::to_string(value >> shift & 0xFF);
    }
    return text;
}

std::string Hex(std::uint32_t value)
{
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) text += "0123456789ABCDEF"[value >> shift & 0xF];
    return text;
}

std::string SpaceInJapanese(const ip::SpecialBlock &space)
{
    std::string detail(space.rfc);
    const std::string_view reach = space.globallyReachable == ip::Flag::Yes  ? "グローバルに到達できる"
                                   : space.globallyReachable == ip::Flag::No ? "グローバルに到達できない"
                                                                             : "";
    if (!detail.empty() && !reach.empty()) detail += "、";
    detail += reach;
    std::string text(space.japanese.empty() ? space.name : space.japanese);
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

NetworkFacts FactsOf(std::uint32_t address, std::uint32_t mask)
{
    NetworkFacts facts;
    facts.address = address;
    facts.mask = mask;
    facts.network = address & mask;
    facts.last = address | ~mask;
    const int hostBits = std::popcount(~mask);
    facts.addresses = ip::PowerOfTwo(hostBits);
    facts.space = &ip::AddressSpace(ip::Address{ip::Family::V4, address});
    const std::uint32_t hostMask = ~mask;
    facts.broadcast = hostBits > 1;
    if ((hostMask & (hostMask + 1)) != 0) return facts;

    const int prefix = 32 - hostBits;
    facts.prefix = prefix;
    if (prefix == 32) {
        facts.firstHost = facts.lastHost = address;
        facts.hosts = "1";
    } else if (prefix == 31) {
        facts.firstHost = facts.network;
        facts.lastHost = facts.last;
        facts.hosts = "2";
    } else {
        facts.firstHost = facts.network + 1;
        facts.lastHost = facts.last - 1;
        facts.hosts = ip::Decimal((ip::uint128{1} << hostBits) - 2);
    }
    facts.reverseZones = ip::ReverseZones(ip::Prefix::Of({ip::Family::V4, facts.network}, prefix));
    return facts;
}

} // namespace calc
