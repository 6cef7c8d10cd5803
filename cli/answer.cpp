#include "cli/answer.h"

#include "calc/facts.h"
#include "calc/run.h"
#include "calc/visible.h"
#include "ip/prefix.h"
#include "ip/registry.h"
#include "ip/reverse.h"

#include <utility>

namespace cli {
namespace {

std::uint32_t Value(const calc::Octets &octets)
{
    return ip::ValueOf(octets);
}

ip::Prefix PrefixOf(const V6Address &target)
{
    return ip::Prefix::Of(target.address, target.length.value_or(128));
}

// IPv6 as 16-bit groups of binary digits joined with ":", four groups a line.
std::vector<std::string> GroupBits(ip::uint128 value)
{
    std::vector<std::string> lines(2);
    for (int group = 0; group < 8; ++group) {
        std::string &line = lines[static_cast<std::size_t>(group / 4)];
        if (group % 4 != 0) line += ':';
        const auto bits = static_cast<unsigned>(value >> (16 * (7 - group)) & 0xFFFF);
        for (int bit = 15; bit >= 0; --bit) line += (bits >> bit & 1) != 0 ? '1' : '0';
    }
    return lines;
}

// The scope's name in Japanese beside the registry's own.
std::string ScopeInJapanese(std::string_view scope)
{
    constexpr std::pair<std::string_view, std::string_view> kScopes[] = {
        {"interface-local", "インターフェースローカル"}, {"link-local", "リンクローカル"},
        {"realm-local", "レルムローカル"},              {"admin-local", "管理ローカル"},
        {"site-local", "サイトローカル"},               {"organization-local", "組織ローカル"},
        {"global", "グローバル"},                       {"reserved", "予約済み"},
        {"unassigned", "未割り当て"},
    };
    for (const auto &[name, japanese] : kScopes)
        if (name == scope) return std::string(japanese) + " (" + std::string(scope) + ")";
    return std::string(scope);
}

std::string V6Report(const V6Address &target, const calc::BitMarks *marks)
{
    const ip::Prefix prefix = PrefixOf(target);
    const ip::SpecialBlock &space = ip::AddressSpace(target.address);
    const int hostBits = 128 - prefix.length;
    std::vector<calc::ReportLine> lines{
        {"IPv6アドレス", {ip::Format(target.address)}, {}},
    };
    if (!target.zone.empty()) lines.push_back({"ゾーン", {calc::VisibleControls(target.zone)}, {}});
    lines.insert(lines.end(), {
        {"IPv6アドレス(完全形)", {ip::FormatFull(target.address)}, {}},
        {"プレフィックス長", {"/" + std::to_string(prefix.length)}, {}},
        {"ネットワークアドレス", {ip::Format(prefix)}, {}},
        {"最後のアドレス", {ip::Format(ip::Last(prefix))}, {}},
        {"アドレス数", {ip::AddressCount(prefix) + " (2^" + std::to_string(hostBits) + ")"}, {}},
        {"アドレス空間", {calc::SpaceInJapanese(space)}, {}},
    });
    if (const std::string_view scope = ip::MulticastScope(target.address); !scope.empty())
        lines.push_back({"マルチキャストのスコープ", {ScopeInJapanese(scope)}, {}});
    if (const auto embedded = ip::Embedded(target.address))
        lines.push_back({"埋め込まれたIPv4アドレス",
                         {ip::Format(embedded->address) + " (" + std::string(embedded->form) + ")"},
                         {}});
    lines.push_back({"逆引きゾーン", ip::ReverseZones(prefix), {}});
    const std::vector<std::string> maskBits = GroupBits(ip::Mask(ip::Family::V6, prefix.length));
    const std::vector<std::string> bits = GroupBits(target.address.value);
    for (std::size_t i = 0; i < bits.size(); ++i)
        lines.push_back({i == 0 ? "IPv6アドレス(2進数)" : "", {bits[i]}, maskBits[i]});
    return calc::FormatReport(lines, marks);
}

} // namespace

std::string JsonQuoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    std::size_t plain = 0; // the start of the run that needs no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        quoted.append(text, plain, i - plain);
        plain = i + 1;
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else {
            quoted += "\\u00";
            quoted += ip::kHexDigits[c >> 4];
            quoted += ip::kHexDigits[c & 0xF];
        }
    }
    quoted.append(text, plain, std::string_view::npos);
    return quoted += '"';
}

namespace {

class Object {
public:
    Object &Raw(std::string_view key, std::string_view value)
    {
        text_ += text_.empty() ? "{" : ",";
        text_ += JsonQuoted(key);
        text_ += ':';
        text_ += value;
        return *this;
    }
    Object &String(std::string_view key, std::string_view value) { return Raw(key, JsonQuoted(value)); }
    Object &Optional(std::string_view key, const std::optional<std::string> &value)
    {
        return value ? String(key, *value) : Raw(key, "null");
    }
    Object &Strings(std::string_view key, const std::vector<std::string> &values)
    {
        std::string array = "[";
        for (const std::string &value : values) {
            if (array.size() > 1) array += ',';
            array += JsonQuoted(value);
        }
        return Raw(key, array + "]");
    }
    Object &Space(const ip::SpecialBlock &space)
    {
        String("space", space.name);
        if (space.rfc.empty()) Raw("rfc", "null");
        else String("rfc", space.rfc);
        return Raw("globally_reachable", space.globallyReachable == ip::Flag::Yes  ? "true"
                                         : space.globallyReachable == ip::Flag::No ? "false"
                                                                                   : "null");
    }
    std::string Line() const { return text_ + "}\n"; }

private:
    std::string text_;
};

std::string V4Json(const calc::ParsedAddress &target)
{
    const std::uint32_t address = Value(target.address);
    const std::uint32_t mask = Value(target.mask.value_or(calc::InitialMask()));
    const calc::NetworkFacts facts = calc::FactsOf(address, mask);
    const auto dotted = [](const std::optional<std::uint32_t> &value) -> std::optional<std::string> {
        if (!value) return std::nullopt;
        return calc::Dotted(*value);
    };
    Object object;
    object.Raw("version", "4").String("address", calc::Dotted(address));
    object.Raw("prefix", facts.prefix ? std::to_string(*facts.prefix) : "null");
    object.String("network", calc::Dotted(facts.network));
    object.Optional("cidr", facts.prefix ? std::optional(calc::Dotted(facts.network) + "/" +
                                                         std::to_string(*facts.prefix))
                                         : std::nullopt);
    object.String("mask", calc::Dotted(mask)).String("last", calc::Dotted(facts.last));
    object.Optional("first_host", dotted(facts.firstHost)).Optional("last_host", dotted(facts.lastHost));
    object.String("addresses", facts.addresses).Optional("hosts", facts.hosts);
    object.Space(*facts.space).Strings("reverse_zones", facts.reverseZones);
    object.String("wildcard", calc::Dotted(~mask));
    if (facts.broadcast) object.String("broadcast", calc::Dotted(facts.last));
    object.String("hex", calc::Hex(address)).String("integer", std::to_string(address));
    return object.Line();
}

std::string V6Json(const V6Address &target)
{
    const ip::Prefix prefix = PrefixOf(target);
    const std::string last = ip::Format(ip::Last(prefix));
    const std::string count = ip::AddressCount(prefix);
    Object object;
    object.Raw("version", "6").String("address", ip::Format(target.address));
    if (!target.zone.empty()) object.String("zone", target.zone);
    object.Raw("prefix", std::to_string(prefix.length)).String("network", ip::Format(prefix.network));
    object.String("cidr", ip::Format(prefix));
    object.String("mask", ip::Format(ip::Address{ip::Family::V6, ip::Mask(ip::Family::V6, prefix.length)}));
    object.String("last", last).String("first_host", ip::Format(prefix.network)).String("last_host", last);
    object.String("addresses", count).String("hosts", count);
    object.Space(ip::AddressSpace(target.address)).Strings("reverse_zones", ip::ReverseZones(prefix));
    object.String("full", ip::FormatFull(target.address));
    if (const std::string_view scope = ip::MulticastScope(target.address); !scope.empty())
        object.String("multicast_scope", scope);
    if (const auto embedded = ip::Embedded(target.address)) {
        object.String("embedded_ipv4", ip::Format(embedded->address));
        object.String("embedded_form", embedded->form);
    }
    return object.Line();
}

} // namespace

std::string TextReport(const Target &target, const calc::BitMarks *marks)
{
    if (const auto *v6 = std::get_if<V6Address>(&target)) return V6Report(*v6, marks);
    calc::TableSheet sheet;
    calc::WriteInputs(sheet, std::get<calc::ParsedAddress>(target));
    calc::RunCalculation(sheet);
    return calc::ResultReport(sheet, marks);
}

std::string JsonReport(const Target &target)
{
    if (const auto *v6 = std::get_if<V6Address>(&target)) return V6Json(*v6);
    return V4Json(std::get<calc::ParsedAddress>(target));
}

} // namespace cli
