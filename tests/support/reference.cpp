#include "tests/support/reference.h"

#include "calc/convert.h"

#include <algorithm>

namespace testsupport {
namespace {

using enum calc::Field;

std::string Bits(std::uint32_t octet)
{
    std::string bits;
    for (int bit = 7; bit >= 0; --bit) bits += (octet >> bit & 1) != 0 ? '1' : '0';
    return bits;
}

// The field `offset` places after `first`.
calc::Field Nth(calc::Field first, int offset)
{
    return static_cast<calc::Field>(static_cast<int>(first) + offset);
}

// Every output field, empty.
FieldTexts EmptyOutputs()
{
    FieldTexts outputs;
    for (const auto &info : calc::Fields())
        if (info.kind == calc::FieldKind::Output) outputs.emplace_back(info.field, std::string());
    return outputs;
}

std::string &At(FieldTexts &texts, calc::Field field)
{
    return std::find_if(texts.begin(), texts.end(), [field](const auto &entry) { return entry.first == field; })
        ->second;
}

} // namespace

const std::array<KnownOutput, calc::OutputCount> &InitialOutputs()
{
    static constexpr std::array<KnownOutput, calc::OutputCount> outputs{{
        {AddressBits1, "Edit5", "11000000"}, {AddressBits2, "Edit6", "10101000"},
        {AddressBits3, "Edit7", "00000000"}, {AddressBits4, "Edit8", "00000001"},
        {MaskBits1, "Edit13", "11111111"}, {MaskBits2, "Edit14", "11111111"},
        {MaskBits3, "Edit15", "11111111"}, {MaskBits4, "Edit16", "00000000"},
        {AndBits1, "Edit17", "11000000"}, {AndBits2, "Edit18", "10101000"},
        {AndBits3, "Edit19", "00000000"}, {AndBits4, "Edit20", "00000000"},
        {Hosts, "Edit21", "254"},
        {NetworkOctet4, "Edit22", "0"}, {NetworkOctet3, "Edit23", "0"},
        {NetworkOctet2, "Edit24", "168"}, {NetworkOctet1, "Edit25", "192"},
        {NotMaskBits1, "Edit26", "00000000"}, {NotMaskBits2, "Edit27", "00000000"},
        {NotMaskBits3, "Edit28", "00000000"}, {NotMaskBits4, "Edit29", "11111111"},
        {OrBits1, "Edit30", "11000000"}, {OrBits2, "Edit31", "10101000"},
        {OrBits3, "Edit32", "00000000"}, {OrBits4, "Edit33", "11111111"},
        {BroadcastOctet1, "Edit34", "192"}, {BroadcastOctet2, "Edit35", "168"},
        {BroadcastOctet3, "Edit36", "0"}, {BroadcastOctet4, "Edit37", "255"},
    }};
    return outputs;
}

std::uint32_t OctetOf(std::uint32_t address, int index)
{
    return address >> (24 - 8 * index) & 0xFF;
}

FieldTexts CompletedOutputs(std::uint32_t address, std::uint32_t mask)
{
    const std::uint32_t network = address & mask;
    const std::uint32_t broadcast = address | ~mask;
    std::uint64_t block = 1;
    FieldTexts outputs = EmptyOutputs();
    for (int i = 0; i < 4; ++i) {
        At(outputs, Nth(AddressBits1, i)) = Bits(OctetOf(address, i));
        At(outputs, Nth(MaskBits1, i)) = Bits(OctetOf(mask, i));
        At(outputs, Nth(AndBits1, i)) = Bits(OctetOf(network, i));
        At(outputs, Nth(NotMaskBits1, i)) = Bits(OctetOf(~mask, i));
        At(outputs, Nth(OrBits1, i)) = Bits(OctetOf(broadcast, i));
        At(outputs, Nth(BroadcastOctet1, i)) = std::to_string(OctetOf(broadcast, i));
        // The network address is numbered backwards, its first octet last.
        At(outputs, Nth(NetworkOctet1, -i)) = std::to_string(OctetOf(network, i));
        block *= 256 - OctetOf(mask, i);
    }
    At(outputs, Hosts) = std::to_string(block >= 2 ? block - 2 : 0);
    return outputs;
}

Outcome ExpectedRun(const std::array<std::string, calc::InputCount> &inputs)
{
    // An octet counts as its bit string shows it: 256 and more as 255,
    // negatives as 0.
    std::array<std::uint32_t, calc::InputCount> octets{};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        try {
            octets[i] = static_cast<std::uint32_t>(std::clamp(calc::StrToInt(inputs[i]), 0, 255));
        } catch (const calc::EConvertError &) {
            // The inputs before the rejected one already have their bit strings.
            Outcome failed{EmptyOutputs(), inputs[i]};
            for (std::size_t done = 0; done < i; ++done)
                At(failed.outputs, done < 4 ? Nth(AddressBits1, static_cast<int>(done))
                                            : Nth(MaskBits1, static_cast<int>(done) - 4)) = Bits(octets[done]);
            return failed;
        }
    }
    const auto pack = [&](std::size_t first) {
        return octets[first] << 24 | octets[first + 1] << 16 | octets[first + 2] << 8 | octets[first + 3];
    };
    return {CompletedOutputs(pack(0), pack(4)), std::nullopt};
}

} // namespace testsupport
