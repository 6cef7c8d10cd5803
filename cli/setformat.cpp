#include "cli/setformat.h"

#include <cstdint>

namespace cli {
namespace {

constexpr std::string_view kNftTable = "inet yonamiru";
constexpr std::string_view kIpsetSpare = "_tmp"; // after "NAME_v4"
constexpr std::uint32_t kIpsetMost = 0xFFFFFFFF;   // the largest maxelem

} // namespace

std::optional<std::string> FormatRefusal(SetFormat format, bool holdsV6)
{
    if (format == SetFormat::Cisco && holdsV6)
        return "cisco の標準アクセスリストは IPv4 だけを書きます。IPv6 のアドレスは取り除くか、--format nft か ipset で書いてください。";
    return std::nullopt;
}

SetWriter::SetWriter(Output &out, const Command &command, int jsonDepth)
    : out_(out), format_(command.format), name_(command.formatName), list_(out, command.json, jsonDepth)
{
    if (format_ == SetFormat::Nft) {
        // Both sets are declared, so that rules may name both whatever the
        // set holds, and emptied, so that loading the file again replaces
        // what the last one put in them; nft -f does it all or nothing.
        out_.Append("table ");
        out_.Append(kNftTable);
        out_.Append(" {\n");
        for (const ip::Family family : {ip::Family::V4, ip::Family::V6}) {
            out_.Append("\tset ");
            SetName(family);
            out_.Append(family == ip::Family::V4 ? " {\n\t\ttype ipv4_addr\n" : " {\n\t\ttype ipv6_addr\n");
            out_.Append("\t\tflags interval\n\t}\n");
        }
        out_.Append("}\n");
        for (const ip::Family family : {ip::Family::V4, ip::Family::V6}) {
            out_.Append("flush set ");
            out_.Append(kNftTable);
            out_.Append(' ');
            SetName(family);
            out_.Append('\n');
        }
    } else if (format_ == SetFormat::Ipset) {
        // Filled in a spare set and swapped in at the end, so that the live
        // set is never empty or half full, and destroyed after, holding the
        // old list. A spare left by a restore cut short is destroyed first.
        // Swapping moves a set's header with its entries, so that the live
        // set keeps the maxelem of the spare last swapped in; create -exist
        // takes only the same header, which is why every set is made with
        // the one maxelem that holds any list (a /0, which hash:net does
        // not take, is written as its two halves).
        for (const ip::Family family : {ip::Family::V4, ip::Family::V6}) {
            out_.Append("create ");
            SetName(family);
            SetHeader(family);
            out_.Append(" -exist\n");
        }
        for (const ip::Family family : {ip::Family::V4, ip::Family::V6}) {
            out_.Append("destroy ");
            SpareName(family);
            out_.Append(" -exist\n");
        }
        for (const ip::Family family : {ip::Family::V4, ip::Family::V6}) {
            out_.Append("create ");
            SpareName(family);
            SetHeader(family);
            out_.Append('\n');
        }
    }
}

void SetWriter::SetName(ip::Family family)
{
    out_.Append(name_);
    out_.Append(family == ip::Family::V4 ? "_v4" : "_v6");
}

void SetWriter::SpareName(ip::Family family)
{
    SetName(family);
    out_.Append(kIpsetSpare);
}

void SetWriter::SetHeader(ip::Family family)
{
    out_.Append(family == ip::Family::V4 ? " hash:net family inet maxelem " : " hash:net family inet6 maxelem ");
    out_.AppendDecimal(kIpsetMost);
}

void SetWriter::Add(const ip::Range &range)
{
    if (format_ == SetFormat::Range) {
        list_.Add(range);
        return;
    }
    ip::ForEachPrefix(range, [&](const ip::Prefix &prefix) {
        if (!out_.Stopped()) Element(prefix);
    });
}

void SetWriter::Add(const ip::Prefix &prefix)
{
    if (format_ == SetFormat::Range) Add(ip::RangeOf(prefix));
    else Element(prefix);
}

void SetWriter::Element(const ip::Prefix &prefix)
{
    const ip::Family family = prefix.network.family;
    switch (format_) {
    case SetFormat::Cidr:
    case SetFormat::Range:
        list_.Add(prefix);
        return;
    case SetFormat::Nft:
        if (open_ != family) {
            if (open_) out_.Append("}\n");
            out_.Append("add element ");
            out_.Append(kNftTable);
            out_.Append(' ');
            SetName(family);
            out_.Append(" {\n");
            open_ = family;
        }
        out_.Append('\t');
        out_.Append(prefix);
        out_.Append(",\n");
        return;
    case SetFormat::Ipset:
        if (prefix.length == 0) {
            const int bits = ip::Bits(family);
            Element(ip::Prefix::Of(ip::Address{family, 0}, 1));
            Element(ip::Prefix::Of(ip::Address{family, ip::uint128{1} << (bits - 1)}, 1));
            return;
        }
        out_.Append("add ");
        SpareName(family);
        out_.Append(' ');
        out_.Append(prefix);
        out_.Append('\n');
        return;
    case SetFormat::Cisco:
        // The wildcard is the mask's complement: the bits that may differ.
        out_.Append("permit ");
        out_.Append(prefix.network);
        out_.Append(' ');
        out_.Append(ip::Address{ip::Family::V4, ip::MaxValue(ip::Family::V4) & ~ip::Mask(ip::Family::V4, prefix.length)});
        out_.Append('\n');
        return;
    }
}

void SetWriter::Close()
{
    list_.Close();
    if (open_) out_.Append("}\n");
    open_.reset();
    if (format_ != SetFormat::Ipset) return;
    for (const ip::Family family : {ip::Family::V4, ip::Family::V6}) {
        out_.Append("swap ");
        SpareName(family);
        out_.Append(' ');
        SetName(family);
        out_.Append('\n');
    }
    for (const ip::Family family : {ip::Family::V4, ip::Family::V6}) {
        out_.Append("destroy ");
        SpareName(family);
        out_.Append('\n');
    }
}

} // namespace cli
