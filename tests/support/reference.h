// What a calculation must leave in the sheet, worked out with plain 32-bit
// arithmetic on the octets instead of bit strings, so that a fault in the
// core's bit-string operations cannot hide in the reference as well.
#pragma once

#include "calc/sheet.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The eight input fields, address octets then mask octets, in the order in
// which a run converts them.
inline constexpr auto kInputs = calc::FieldsOf<calc::FieldKind::Input>();
static_assert(kInputs == std::array{calc::Field::AddressOctet1, calc::Field::AddressOctet2, calc::Field::AddressOctet3,
                                    calc::Field::AddressOctet4, calc::Field::MaskOctet1, calc::Field::MaskOctet2,
                                    calc::Field::MaskOctet3, calc::Field::MaskOctet4});

using FieldTexts = std::vector<std::pair<calc::Field, std::string>>;

// One output after a run on the window's initial inputs, 192.168.0.1 with
// 255.255.255.0, as worked out by hand, with the name of the window's edit
// field that shows it, written out so that the window's tests check the
// binding of fields to edit fields as well.
struct KnownOutput {
    calc::Field field;
    const char *edit;
    const char *text;
};
const std::array<KnownOutput, calc::OutputCount> &InitialOutputs();

// The outputs of a completed run on an address and a mask given as 32-bit
// values, in field order.
FieldTexts CompletedOutputs(std::uint32_t address, std::uint32_t mask);

// What a run on eight input texts (in kInputs order) shows.
struct Outcome {
    FieldTexts outputs; // all of them, in field order; empty where the run did not reach
    std::optional<std::string> rejected; // the input text the error names, if the run fails
};
Outcome ExpectedRun(const std::array<std::string, calc::InputCount> &inputs);

// The octet `index` (0 to 3, the most significant first) of a 32-bit address.
std::uint32_t OctetOf(std::uint32_t address, int index);

} // namespace testsupport
