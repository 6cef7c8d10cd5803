// A set written as --format asks: prefixes or ranges one a line (or as a
// JSON array), an nftables set, ipset restore's input, or a Cisco standard
// access list. Written as it comes, so that a split of billions streams.
#pragma once

#include "cli/grammar.h"
#include "cli/output.h"
#include "ip/set.h"

#include <optional>
#include <string>

namespace cli {

// Why the format cannot write a set that holds IPv6 addresses, if it cannot.
std::optional<std::string> FormatRefusal(SetFormat format, bool holdsV6);

class SetWriter {
public:
    // A JSON array is written at the indent of `jsonDepth` levels.
    SetWriter(Output &out, const Command &command, int jsonDepth = 0);
    SetWriter(const SetWriter &) = delete;
    SetWriter &operator=(const SetWriter &) = delete;

    // IPv4 first, each family ascending and disjoint.
    void Add(const ip::Range &range);
    void Add(const ip::Prefix &prefix);
    // What closes the set; nothing more is added after.
    void Close();

private:
    void Element(const ip::Prefix &prefix);
    // "NAME_v4" or "NAME_v6".
    void SetName(ip::Family family);
    // The ipset set filled before it is swapped in: "NAME_v4_tmp".
    void SpareName(ip::Family family);
    // " hash:net family inet maxelem M", the same for every ipset set.
    void SetHeader(ip::Family family);

    Output &out_;
    SetFormat format_;
    std::string name_;
    ValueList list_; // the cidr and range formats' lines
    std::optional<ip::Family> open_; // the family whose nftables elements are being written
};

} // namespace cli
