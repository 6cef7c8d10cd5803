// Runs calc::RunCalculation on eight arbitrary input texts and checks every
// field of the sheet against plain 32-bit arithmetic on the octets.
//
// The fuzz input holds the eight input texts, address octets then mask octets, one per
// line; the last of them takes the rest of the input, line breaks included,
// and inputs the data does not reach keep their initial texts, so that a short
// line of digits is already a whole calculation.
#include "convert.h"
#include "run.h"
#include "sheet.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using calc::Field;
using enum calc::Field;

constexpr std::array<Field, 8> kInputs{AddressOctet1, AddressOctet2, AddressOctet3, AddressOctet4, MaskOctet1, MaskOctet2, MaskOctet3, MaskOctet4};
// Where the run writes each input's bit string, in the order it converts them.
constexpr std::array<Field, 8> kBitStrings{AddressBits1, AddressBits2, AddressBits3, AddressBits4, MaskBits1, MaskBits2, MaskBits3, MaskBits4};
// Marks what an earlier calculation left behind; no step ever writes it.
constexpr std::string_view kStale = "stale";

using Sheet = std::array<std::string, calc::FieldCount>;

std::string &At(Sheet &sheet, Field field)
{
    return sheet[static_cast<std::size_t>(field) - 1];
}

std::array<std::string, 8> SplitInputs(std::string_view data)
{
    std::array<std::string, 8> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = calc::Info(kInputs[i]).initialText;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto end = i + 1 < texts.size() ? data.find('\n') : std::string_view::npos;
        texts[i] = data.substr(0, end);
        if (end == std::string_view::npos) break;
        data.remove_prefix(end + 1);
    }
    return texts;
}

// The octet as its bit string shows it: 256 and more as 255, negatives as 0.
std::uint32_t Clamped(std::int32_t value)
{
    return static_cast<std::uint32_t>(std::clamp(value, 0, 255));
}

std::string Bits(std::uint32_t octet)
{
    std::string bits;
    for (int bit = 7; bit >= 0; --bit) bits += (octet >> bit & 1) != 0 ? '1' : '0';
    return bits;
}

std::uint32_t OctetOf(std::uint32_t address, int index)
{
    return address >> (24 - 8 * index) & 0xFF;
}

// The field `offset` places after `first`.
Field Nth(Field first, int offset)
{
    return static_cast<Field>(static_cast<int>(first) + offset);
}

void FillCompleted(Sheet &expected, const std::array<std::uint32_t, 8> &octets)
{
    std::uint32_t address = 0;
    std::uint32_t mask = 0;
    std::uint64_t hosts = 1;
    for (std::size_t i = 0; i < 4; ++i) {
        address = address << 8 | octets[i];
        mask = mask << 8 | octets[i + 4];
        hosts *= 256 - octets[i + 4];
    }
    const std::uint32_t network = address & mask;
    const std::uint32_t inverted = ~mask;
    const std::uint32_t broadcast = address | inverted;

    for (int i = 0; i < 4; ++i) {
        At(expected, Nth(AddressBits1, i)) = Bits(OctetOf(address, i));
        At(expected, Nth(MaskBits1, i)) = Bits(OctetOf(mask, i));
        At(expected, Nth(AndBits1, i)) = Bits(OctetOf(network, i));
        At(expected, Nth(NotMaskBits1, i)) = Bits(OctetOf(inverted, i));
        At(expected, Nth(OrBits1, i)) = Bits(OctetOf(broadcast, i));
        At(expected, Nth(BroadcastOctet1, i)) = std::to_string(OctetOf(broadcast, i));
        // The network address reads right to left, its last octet first.
        At(expected, Nth(NetworkOctet1, -i)) = std::to_string(OctetOf(network, i));
    }
    At(expected, Hosts) = std::to_string(hosts >= 2 ? hosts - 2 : 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto texts = SplitInputs({reinterpret_cast<const char *>(data), size});

    calc::TableSheet sheet;
    Sheet expected; // every output the run does not reach must end up empty
    for (const auto &info : calc::Fields())
        if (info.kind == calc::FieldKind::Output) sheet.WriteField(info.field, kStale);
    for (std::size_t i = 0; i < kInputs.size(); ++i) {
        sheet.WriteField(kInputs[i], texts[i]);
        At(expected, kInputs[i]) = texts[i];
    }

    std::array<std::uint32_t, 8> octets{};
    std::optional<std::size_t> failing;
    for (std::size_t i = 0; i < texts.size() && !failing; ++i) {
        try {
            octets[i] = Clamped(calc::StrToInt(texts[i]));
        } catch (const calc::EConvertError &) {
            failing = i;
        }
    }
    if (failing) {
        for (std::size_t i = 0; i < *failing; ++i) At(expected, kBitStrings[i]) = Bits(octets[i]);
    } else {
        FillCompleted(expected, octets);
    }

    try {
        calc::RunCalculation(sheet);
        if (failing) __builtin_trap();
    } catch (const calc::EConvertError &error) {
        if (!failing || error.text() != texts[*failing]) __builtin_trap();
    } catch (...) {
        __builtin_trap();
    }

    for (const auto &info : calc::Fields())
        if (sheet.ReadField(info.field) != At(expected, info.field)) __builtin_trap();
    return 0;
}
