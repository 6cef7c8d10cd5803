#include "calc/run.h"
#include "tests/support/convert_error.h"
#include "tests/support/reference.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using calc::Field;
using enum calc::Field;
using testsupport::FieldTexts;
using testsupport::ThrowsConvertError;

using Texts = std::vector<std::string>;

void SetInputs(calc::AddressSheet &sheet, const Texts &octets)
{
    for (std::size_t i = 0; i < octets.size(); ++i) sheet.WriteField(testsupport::kInputs[i], octets[i]);
}

std::array<std::string, calc::InputCount> InputsOf(const calc::AddressSheet &sheet)
{
    std::array<std::string, calc::InputCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = sheet.ReadField(testsupport::kInputs[i]);
    return texts;
}

std::vector<std::string> Read(const calc::AddressSheet &sheet, std::initializer_list<Field> fields)
{
    std::vector<std::string> texts;
    for (Field f : fields) texts.push_back(sheet.ReadField(f));
    return texts;
}

// Every output field of the sheet against what it should show.
void ExpectOutputs(const calc::AddressSheet &sheet, const FieldTexts &expected)
{
    for (const auto &[field, text] : expected)
        EXPECT_EQ(sheet.ReadField(field), text) << calc::Info(field).name;
}

// A table sheet that notes which fields are written.
class WriteNotingSheet : public calc::AddressSheet {
public:
    std::string ReadField(Field field) const override { return table.ReadField(field); }
    void WriteField(Field field, std::string_view text) override
    {
        written.push_back(field);
        table.WriteField(field, text);
    }

    calc::TableSheet table;
    std::vector<Field> written;
};

TEST(RunCalculation, InitialSheetGivesTheKnownResultsTwice)
{
    calc::TableSheet sheet;
    for (int run = 0; run < 2; ++run) {
        calc::RunCalculation(sheet);
        for (const auto &known : testsupport::InitialOutputs())
            EXPECT_EQ(sheet.ReadField(known.field), known.text) << known.edit;
    }
}

// Each run shows the results of the inputs as they stand, whatever the
// outputs held before: results of other inputs, or texts no step could read.
TEST(RunCalculation, ResultsFollowTheInputsAsTheyStand)
{
    const struct {
        Texts inputs;
        std::uint32_t address;
        std::uint32_t mask;
    } runs[] = {
        {{"10", "20", "30", "40", "255", "0", "0", "0"}, 0x0A141E28, 0xFF000000},
        {{"172", "16", "5", "200", "255", "255", "240", "0"}, 0xAC1005C8, 0xFFFFF000},
        {{"255", "255", "255", "255", "0", "0", "0", "0"}, 0xFFFFFFFF, 0x00000000},
        {{"1", "2", "3", "4", "255", "255", "255", "252"}, 0x01020304, 0xFFFFFFFC},
    };

    calc::TableSheet sheet;
    for (const auto &info : calc::Fields())
        if (info.kind == calc::FieldKind::Output) sheet.WriteField(info.field, "stale");
    for (const auto &run : runs) {
        SetInputs(sheet, run.inputs);
        calc::RunCalculation(sheet);
        ExpectOutputs(sheet, testsupport::CompletedOutputs(run.address, run.mask));
        EXPECT_EQ(Read(sheet, {AddressOctet1, AddressOctet2, AddressOctet3, AddressOctet4, MaskOctet1, MaskOctet2,
                               MaskOctet3, MaskOctet4}),
                  run.inputs);
    }
}

// A write to an input would reach the window's change handlers, which move
// the focus, even where it writes the text the field already holds.
TEST(RunCalculation, NeverWritesInputs)
{
    const struct {
        Texts inputs;
        std::optional<std::string> rejected;
    } cases[] = {{{}, std::nullopt}, {{"300", "x"}, "x"}, {{"1", "2", "3", "4", "5", "6", "7", ""}, ""}};
    for (const auto &c : cases) {
        WriteNotingSheet sheet;
        SetInputs(sheet.table, c.inputs);
        if (c.rejected)
            EXPECT_TRUE(ThrowsConvertError([&] { calc::RunCalculation(sheet); }, *c.rejected));
        else
            calc::RunCalculation(sheet);
        for (Field field : sheet.written)
            EXPECT_EQ(calc::Info(field).kind, calc::FieldKind::Output) << calc::Info(field).name;
    }
}

struct Scenario {
    std::string name;
    Texts inputs;
    FieldTexts expected;
    friend void PrintTo(const Scenario &s, std::ostream *os) { *os << s.name; }
};

class RunOn : public testing::TestWithParam<Scenario> {};

TEST_P(RunOn, Inputs)
{
    calc::TableSheet sheet;
    SetInputs(sheet, GetParam().inputs);
    calc::RunCalculation(sheet);
    ExpectOutputs(sheet, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, RunOn,
    testing::Values(
        Scenario{"AddressOctetAbove255ActsAs255", {"300"},
                 {{AddressOctet1, "300"}, {AddressBits1, "11111111"}, {AndBits1, "11111111"}, {NetworkOctet1, "255"},
                  {OrBits1, "11111111"}, {BroadcastOctet1, "255"}}},
        Scenario{"MaskOctetAbove255",
                 {"192", "168", "0", "1", "255", "255", "255", "300"},
                 {{MaskBits4, "11111111"}, {NetworkOctet1, "192"}, {NetworkOctet2, "168"}, {NetworkOctet3, "0"},
                  {NetworkOctet4, "1"}, {NotMaskBits4, "00000000"}, {BroadcastOctet1, "192"}, {BroadcastOctet4, "1"},
                  {Hosts, "0"}, {MaskOctet4, "300"}}},
        Scenario{"Slash32", {"10", "1", "2", "3", "255", "255", "255", "255"},
                 {{Hosts, "0"}, {NetworkOctet1, "10"}, {NetworkOctet4, "3"}, {BroadcastOctet1, "10"}, {BroadcastOctet4, "3"}}},
        Scenario{"AllZero", {"0", "0", "0", "0", "0", "0", "0", "0"},
                 {{AddressBits1, "00000000"}, {MaskBits1, "00000000"}, {AndBits1, "00000000"},
                  {NetworkOctet1, "0"}, {NetworkOctet4, "0"}, {NotMaskBits1, "11111111"}, {OrBits4, "11111111"},
                  {BroadcastOctet1, "255"}, {BroadcastOctet4, "255"}, {Hosts, "4294967294"}}},
        Scenario{"Slash20", {"172", "16", "5", "200", "255", "255", "240", "0"},
                 {{NetworkOctet1, "172"}, {NetworkOctet2, "16"}, {NetworkOctet3, "0"}, {NetworkOctet4, "0"},
                  {NotMaskBits1, "00000000"}, {NotMaskBits2, "00000000"}, {NotMaskBits3, "00001111"},
                  {NotMaskBits4, "11111111"}, {BroadcastOctet1, "172"}, {BroadcastOctet2, "16"}, {BroadcastOctet3, "15"},
                  {BroadcastOctet4, "255"}, {Hosts, "4094"}}},
        Scenario{"LeadingZerosAndHex", {"007", "$10"},
                 {{AddressBits1, "00000111"}, {AddressBits2, "00010000"}, {NetworkOctet1, "7"}, {NetworkOctet2, "16"}}}),
    [](const auto &info) { return info.param.name; });

// Whichever input fails, the error names it, the inputs before it show their
// bit strings and nothing else is shown, however full the sheet was: after
// the initial inputs' results or after those of unusual ones.
TEST(RunCalculation, FailureAtEachInputShowsOnlyWhatCameBefore)
{
    const Texts initial = {"192", "168", "0", "1", "255", "255", "255", "0"};
    const Texts unusual = {"10", "300", "7", "-3", "255", "255", "$F0", "0"};
    for (std::size_t failing = 0; failing < testsupport::kInputs.size(); ++failing) {
        for (const Texts &before : {initial, unusual}) {
            for (const std::string bad : {"", "25a", "99999999999", " 7 "}) {
                calc::TableSheet sheet;
                SetInputs(sheet, before);
                calc::RunCalculation(sheet);
                sheet.WriteField(testsupport::kInputs[failing], bad);
                const auto inputs = InputsOf(sheet);

                EXPECT_TRUE(ThrowsConvertError([&] { calc::RunCalculation(sheet); }, bad))
                    << calc::Info(testsupport::kInputs[failing]).name;
                const auto expected = testsupport::ExpectedRun(inputs);
                ASSERT_EQ(expected.rejected, bad);
                ExpectOutputs(sheet, expected.outputs);
                EXPECT_EQ(InputsOf(sheet), inputs);
            }
        }
    }
}

// Network, broadcast and host count agree with plain 32-bit arithmetic for
// every contiguous mask.
TEST(RunCalculation, AgreesWithUint32Arithmetic)
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::uint32_t> address32;
    const auto octets = [](std::uint32_t value) {
        Texts texts;
        for (int i = 0; i < 4; ++i) texts.push_back(std::to_string(testsupport::OctetOf(value, i)));
        return texts;
    };

    for (int prefix = 0; prefix <= 32; ++prefix) {
        const std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
        for (int sample = 0; sample < 20; ++sample) {
            const std::uint32_t address = address32(random);
            Texts inputs = octets(address);
            for (auto &octet : octets(mask)) inputs.push_back(octet);

            calc::TableSheet sheet;
            SetInputs(sheet, inputs);
            calc::RunCalculation(sheet);
            ExpectOutputs(sheet, testsupport::CompletedOutputs(address, mask));
        }
    }
}

} // namespace
