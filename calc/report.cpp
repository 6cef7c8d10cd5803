#include "calc/report.h"

#include "calc/facts.h"
#include "calc/utf8.h"
#include "calc/visible.h"
#include "ip/prefix.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace calc {
namespace {

using enum Field;

struct WindowLine {
    std::string_view label;
    std::array<Field, 4> octets; // joined with "."
};

constexpr WindowLine kAddress{"IPアドレス", {AddressOctet1, AddressOctet2, AddressOctet3, AddressOctet4}};
constexpr WindowLine kMask{"サブネットマスク(10進数)", {MaskOctet1, MaskOctet2, MaskOctet3, MaskOctet4}};
constexpr WindowLine kNetwork{"ネットワークアドレス", {NetworkOctet1, NetworkOctet2, NetworkOctet3, NetworkOctet4}};
constexpr WindowLine kBroadcast{"ブロードキャストアドレス",
                                {BroadcastOctet1, BroadcastOctet2, BroadcastOctet3, BroadcastOctet4}};
constexpr std::string_view kHostsLabel = "ホスト数";
constexpr WindowLine kAddressBits{"IPアドレス(2進数)", {AddressBits1, AddressBits2, AddressBits3, AddressBits4}};
constexpr WindowLine kMaskBits{"サブネットマスク(2進数)", {MaskBits1, MaskBits2, MaskBits3, MaskBits4}};
constexpr WindowLine kNotMaskBits{"NOT サブネットマスク(2進数)",
                                  {NotMaskBits1, NotMaskBits2, NotMaskBits3, NotMaskBits4}};
constexpr WindowLine kAndBits{"IPアドレス AND サブネットマスク(2進数)", {AndBits1, AndBits2, AndBits3, AndBits4}};
constexpr WindowLine kOrBits{"IPアドレス OR (NOT(サブネットマスク))(2進数)", {OrBits1, OrBits2, OrBits3, OrBits4}};

std::string Joined(const AddressSheet &sheet, const WindowLine &line)
{
    std::string value;
    bool any = false;
    for (std::size_t i = 0; i < line.octets.size(); ++i) {
        const std::string text = sheet.ReadField(line.octets[i]);
        any = any || !text.empty();
        if (i > 0) value += '.';
        value += VisibleControls(text);
    }
    return any ? value : std::string();
}

// The 32 bits of a binary row, where each of its fields shows eight.
std::optional<std::uint32_t> ShownBits(const AddressSheet &sheet, const WindowLine &line)
{
    std::uint32_t value = 0;
    for (const Field field : line.octets) {
        const std::string bits = sheet.ReadField(field);
        if (bits.size() != 8 || bits.find_first_not_of("01") != std::string::npos) return std::nullopt;
        for (const char bit : bits) value = value << 1 | (bit == '1' ? 1u : 0u);
    }
    return value;
}

std::string Binary(std::uint32_t value)
{
    std::string text;
    for (int bit = 31; bit >= 0; --bit) {
        text += (value >> bit & 1) != 0 ? '1' : '0';
        if (bit % 8 == 0 && bit > 0) text += '.';
    }
    return text;
}

std::vector<std::string> UnlessEmpty(std::string value)
{
    if (value.empty()) return {};
    return {std::move(value)};
}

constexpr std::string_view kNoPrefix = "なし (連続していないマスクにはプレフィックスがありません)";

// What the shown address and mask bits give beyond the window's fields.
void AppendFacts(std::vector<ReportLine> &lines, std::uint32_t address, std::uint32_t mask)
{
    const NetworkFacts facts = FactsOf(address, mask);
    std::string range(kNoPrefix);
    if (facts.prefix == 32) {
        range = Dotted(*facts.firstHost) + " (ホスト 1 つ)";
    } else if (facts.prefix) {
        range = Dotted(*facts.firstHost) + " - " + Dotted(*facts.lastHost);
        if (facts.prefix == 31) range += " (ポイントツーポイント、RFC 3021)";
    }
    lines.push_back({"ホスト範囲", {range}, {}});
    lines.push_back({"アドレス数", {facts.addresses}, {}});
    lines.push_back({"ワイルドカードマスク(10進数)", {Dotted(~mask)}, {}});
    lines.push_back({"アドレス空間", {SpaceInJapanese(*facts.space)}, {}});
    lines.push_back({"逆引きゾーン", facts.prefix ? facts.reverseZones : std::vector<std::string>{std::string(kNoPrefix)},
                     {}});
    lines.push_back({"IPアドレス(16進数)", {Hex(address)}, {}});
    lines.push_back({"IPアドレス(整数)", {std::to_string(address)}, {}});
}

} // namespace

std::string FormatReport(std::span<const ReportLine> lines, const BitMarks *marks)
{
    std::size_t column = 0;
    for (const ReportLine &line : lines) column = std::max(column, DisplayWidth(line.label));
    column += 2;

    std::string report;
    for (const ReportLine &line : lines) {
        report += line.label;
        for (std::size_t i = 0; i < line.values.size(); ++i) {
            report.append(column - (i == 0 ? DisplayWidth(line.label) : 0), ' ');
            const std::string &value = line.values[i];
            if (!marks || line.maskBits.size() != value.size()) {
                report += value;
            } else {
                char run = 0;
                for (std::size_t k = 0; k < value.size(); ++k) {
                    const char kind = line.maskBits[k];
                    if ((kind == '0' || kind == '1') && kind != run) {
                        report += kind == '1' ? marks->network : marks->host;
                        run = kind;
                    }
                    report += value[k];
                }
                report += marks->end;
            }
            if (i + 1 < line.values.size()) report += '\n';
        }
        report += '\n';
    }
    return report;
}

namespace {

// The window's ten lines, then what follows from the address and mask bits
// where both rows are wholly shown.
std::vector<ReportLine> ReportLines(const AddressSheet &sheet)
{
    const std::optional<std::uint32_t> address = ShownBits(sheet, kAddressBits);
    const std::optional<std::uint32_t> mask = ShownBits(sheet, kMaskBits);
    const std::string maskBits = mask ? Binary(*mask) : std::string();
    const auto row = [&](const WindowLine &line, bool binary) {
        return ReportLine{std::string(line.label), UnlessEmpty(Joined(sheet, line)), binary ? maskBits : std::string()};
    };

    std::string shownMask = Joined(sheet, kMask);
    if (!shownMask.empty() && mask) {
        const auto length = ip::MaskLength(ip::Family::V4, *mask);
        shownMask += length ? " (/" + std::to_string(*length) + ")" : std::string(" (連続していないマスク)");
    }
    std::vector<ReportLine> lines{
        row(kAddress, false),
        {std::string(kMask.label), UnlessEmpty(shownMask), {}},
        row(kNetwork, false),
        row(kBroadcast, false),
        {std::string(kHostsLabel), UnlessEmpty(VisibleControls(sheet.ReadField(Hosts))), {}},
        row(kAddressBits, true),
        row(kMaskBits, true),
        row(kNotMaskBits, true),
        row(kAndBits, true),
        row(kOrBits, true),
    };
    if (address && mask) AppendFacts(lines, *address, *mask);
    return lines;
}

} // namespace

std::string ResultReport(const AddressSheet &sheet, const BitMarks *marks)
{
    std::string report = FormatReport(ReportLines(sheet), marks);
    const auto outputs = std::count_if(Fields().begin(), Fields().end(), [&](const FieldInfo &info) {
        return info.kind == FieldKind::Output;
    });
    const auto shown = std::count_if(Fields().begin(), Fields().end(), [&](const FieldInfo &info) {
        return info.kind == FieldKind::Output && !sheet.ReadField(info.field).empty();
    });
    if (shown == 0) report += "※計算結果は表示されていません。\n";
    else if (shown < outputs) report += "※表示されていない計算結果があります。\n";
    return report;
}

} // namespace calc
