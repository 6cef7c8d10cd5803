#include "cli/setformat.h"

#include <algorithm>

namespace cli {
namespace {

constexpr std::string_view kNftTable = "inet yonamiru";

} // namespace

std::optional<std::string> FormatRefusal(SetFormat format, bool holdsV6)
{
    if (format == SetFormat::Cisco && holdsV6)
        return "cisco の標準アクセスリストは IPv4 だけを書きます。IPv6 のアドレスは取り除くか、--format nft か ipset で書いてください。";
    return std::nullopt;
}

SetWriter::SetWriter(Output &out, const Command &command, ip::uint128 prefixes, int jsonDepth)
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
        // hash:net holds 65536 entries unless told more; a /0, which it
        // does not take, is written as its two halves.
        const ip::uint128 most = std::clamp<ip::uint128>(prefixes + 1, 65536, 0xFFFFFFFFu);
        for (const ip::Family family : {ip::Family::V4, ip::Family::V6}) {
            out_.Append("create ");
            SetName(family);
            out_.Append(family == ip::Family::V4 ? " hash:net family inet maxelem " : " hash:net family inet6 maxelem ");
            out_.AppendDecimal(most);
            out_.Append(" -exist\n");
        }
        for (const ip::Family family : {ip::Family::V4, ip::Family::V6}) {
            out_.Append("flush ");
            SetName(family);
            out_.Append('\n');
        }
    }
}

void SetWriter::SetName(ip::Family family)
{
    out_.Append(name_);
    out_.Append(family == ip::Family::V4 ? "_v4" : "_v6");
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
        SetName(family);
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
}

} // namespace cli
