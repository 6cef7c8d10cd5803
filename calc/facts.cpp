#include "calc/facts.h"

#include "ip/plan.h"
#include "ip/reverse.h"

#include <bit>
#include <cctype>

namespace calc {

std::string Dotted(std::uint32_t value)
{
    return ip::Format(ip::Address{ip::Family::V4, value});
}

std::string Hex(std::uint32_t value)
{
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4)
        text += static_cast<char>(std::toupper(static_cast<unsigned char>(ip::kHexDigits[value >> shift & 0xF])));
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
    facts.broadcast = hostBits > 1;
    const auto length = ip::MaskLength(ip::Family::V4, mask);
    if (!length) return facts;

    const int prefix = *length;
    facts.prefix = prefix;
    const ip::Prefix block = ip::Prefix::Of({ip::Family::V4, address}, prefix);
    const ip::Range hosts = ip::HostRange(block);
    facts.firstHost = static_cast<std::uint32_t>(hosts.first.value);
    facts.lastHost = static_cast<std::uint32_t>(hosts.last.value);
    facts.hosts = ip::Decimal(ip::UsableHosts(block));
    facts.reverseZones = ip::ReverseZones(block);
    return facts;
}

} // namespace calc
