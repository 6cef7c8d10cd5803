#include "calc/report.h"

#include "calc/utf8.h"
#include "calc/visible.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace calc {
namespace {

using enum Field;

struct Line {
    std::string_view label;
    std::array<Field, 4> fields; // a single field repeats itself
};

constexpr std::array<Line, 10> kLines{{
    {"IPアドレス", {AddressOctet1, AddressOctet2, AddressOctet3, AddressOctet4}},
    {"サブネットマスク(10進数)", {MaskOctet1, MaskOctet2, MaskOctet3, MaskOctet4}},
    {"ネットワークアドレス", {NetworkOctet1, NetworkOctet2, NetworkOctet3, NetworkOctet4}},
    {"ブロードキャストアドレス", {BroadcastOctet1, BroadcastOctet2, BroadcastOctet3, BroadcastOctet4}},
    {"ホスト数", {Hosts, Hosts, Hosts, Hosts}},
    {"IPアドレス(2進数)", {AddressBits1, AddressBits2, AddressBits3, AddressBits4}},
    {"サブネットマスク(2進数)", {MaskBits1, MaskBits2, MaskBits3, MaskBits4}},
    {"NOT サブネットマスク(2進数)", {NotMaskBits1, NotMaskBits2, NotMaskBits3, NotMaskBits4}},
    {"IPアドレス AND サブネットマスク(2進数)", {AndBits1, AndBits2, AndBits3, AndBits4}},
    {"IPアドレス OR (NOT(サブネットマスク))(2進数)", {OrBits1, OrBits2, OrBits3, OrBits4}},
}};
constexpr std::size_t kMaskLine = 1;
constexpr std::size_t kMaskBitsLine = 6;

std::string Value(const AddressSheet &sheet, const Line &line)
{
    if (line.fields[0] == line.fields[1]) return VisibleControls(sheet.ReadField(line.fields[0]));
    std::string value;
    bool any = false;
    for (std::size_t i = 0; i < line.fields.size(); ++i) {
        const std::string text = sheet.ReadField(line.fields[i]);
        any = any || !text.empty();
        if (i > 0) value += '.';
        value += VisibleControls(text);
    }
    return any ? value : std::string();
}

constexpr int kNotContiguous = -1;

// The prefix length of the shown mask bits, or kNotContiguous for a mask whose
// ones do not run from the left; nothing where the row is not wholly shown.
std::optional<int> PrefixOfShownMask(const AddressSheet &sheet)
{
    std::uint32_t mask = 0;
    for (const Field field : kLines[kMaskBitsLine].fields) {
        const std::string bits = sheet.ReadField(field);
        if (bits.size() != 8 || bits.find_first_not_of("01") != std::string::npos) return std::nullopt;
        for (const char bit : bits) mask = mask << 1 | (bit == '1' ? 1u : 0u);
    }
    const std::uint32_t hosts = ~mask;
    if ((hosts & (hosts + 1)) != 0) return kNotContiguous;
    int length = 0;
    while (length < 32 && (mask >> (31 - length) & 1) != 0) ++length;
    return length;
}

} // namespace

std::string ResultReport(const AddressSheet &sheet)
{
    std::size_t column = 0;
    for (const Line &line : kLines) column = std::max(column, DisplayWidth(line.label));
    column += 2;

    std::string report;
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        std::string value = Value(sheet, kLines[i]);
        if (i == kMaskLine && !value.empty()) {
            if (const auto prefix = PrefixOfShownMask(sheet))
                value += *prefix == kNotContiguous ? std::string(" (連続していないマスク)")
                                                   : " (/" + std::to_string(*prefix) + ")";
        }
        report += kLines[i].label;
        if (!value.empty()) report.append(column - DisplayWidth(kLines[i].label), ' ').append(value);
        report += '\n';
    }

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
