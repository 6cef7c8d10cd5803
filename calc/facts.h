// What follows from an IPv4 address and its mask beyond the window's fields:
// the usable hosts, the counts, the address space and the reverse zones,
// shared by the text report and the command's JSON.
#pragma once

#include "ip/registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace calc {

struct NetworkFacts {
    std::uint32_t address = 0;
    std::uint32_t mask = 0;
    std::optional<int> prefix; // none for a mask whose ones do not run from the left
    std::uint32_t network = 0; // address AND mask
    std::uint32_t last = 0;    // address OR NOT mask: the broadcast, save for /31 and /32
    // The usable hosts: between network and broadcast, both addresses of a
    // /31 (RFC 3021), the one of a /32; none without a prefix.
    std::optional<std::uint32_t> firstHost;
    std::optional<std::uint32_t> lastHost;
    std::string addresses;     // 2^(host bits), decimal
    std::optional<std::string> hosts; // the usable hosts' count, decimal
    bool broadcast = false;    // whether `last` is a broadcast address (not /31, /32)
    const ip::SpecialBlock *space = nullptr;
    std::vector<std::string> reverseZones; // none without a prefix
};

NetworkFacts FactsOf(std::uint32_t address, std::uint32_t mask);

// The block's Japanese name, its RFC and whether it is globally reachable,
// for the text report: "共有アドレス空間 (RFC 6598、グローバルに到達できない)".
std::string SpaceInJapanese(const ip::SpecialBlock &space);

// "0xC0A80001": eight upper-case hex digits.
std::string Hex(std::uint32_t value);

// "A.B.C.D".
std::string Dotted(std::uint32_t value);

} // namespace calc
