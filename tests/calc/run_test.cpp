#include "run.h"
#include "convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using calc::Field;
using enum calc::Field;

// A table sheet that logs every access, to check the order of the run.
class RecordingSheet : public calc::AddressSheet {
public:
    struct Access {
        bool write;
        Field field;
        std::string text;
        bool operator==(const Access &) const = default;
    };

    std::string ReadField(Field field) const override
    {
        log.push_back({false, field, {}});
        return table.ReadField(field);
    }
    void WriteField(Field field, std::string_view text) override
    {
        log.push_back({true, field, std::string(text)});
        table.WriteField(field, text);
    }

    calc::TableSheet table;
    mutable std::vector<Access> log;
};

struct ExpectedStep {
    Field writes;
    std::vector<Field> reads;
};

// What each step reads and writes, in order.
const std::vector<ExpectedStep> kExpectedSteps{
    {AddressBits1, {AddressOctet1}}, {AddressBits2, {AddressOctet2}}, {AddressBits3, {AddressOctet3}}, {AddressBits4, {AddressOctet4}},
    {MaskBits1, {MaskOctet1}}, {MaskBits2, {MaskOctet2}}, {MaskBits3, {MaskOctet3}}, {MaskBits4, {MaskOctet4}},
    {AndBits1, {AddressBits1, MaskBits1}}, {AndBits2, {AddressBits2, MaskBits2}},
    {AndBits3, {AddressBits3, MaskBits3}}, {AndBits4, {AddressBits4, MaskBits4}},
    {Hosts, {MaskOctet1, MaskOctet2, MaskOctet3, MaskOctet4}},
    {NetworkOctet4, {AndBits4}}, {NetworkOctet3, {AndBits3}}, {NetworkOctet2, {AndBits2}}, {NetworkOctet1, {AndBits1}},
    {NotMaskBits1, {MaskBits1}}, {NotMaskBits2, {MaskBits2}}, {NotMaskBits3, {MaskBits3}}, {NotMaskBits4, {MaskBits4}},
    {OrBits1, {NotMaskBits1, AddressBits1}}, {OrBits2, {NotMaskBits2, AddressBits2}},
    {OrBits3, {NotMaskBits3, AddressBits3}}, {OrBits4, {NotMaskBits4, AddressBits4}},
    {BroadcastOctet1, {OrBits1}}, {BroadcastOctet2, {OrBits2}}, {BroadcastOctet3, {OrBits3}}, {BroadcastOctet4, {OrBits4}},
};

const std::vector<std::pair<Field, std::string>> kInitialResults{
    {AddressBits1, "11000000"}, {AddressBits2, "10101000"}, {AddressBits3, "00000000"}, {AddressBits4, "00000001"},
    {MaskBits1, "11111111"}, {MaskBits2, "11111111"}, {MaskBits3, "11111111"}, {MaskBits4, "00000000"},
    {AndBits1, "11000000"}, {AndBits2, "10101000"}, {AndBits3, "00000000"}, {AndBits4, "00000000"},
    {Hosts, "254"},
    {NetworkOctet1, "192"}, {NetworkOctet2, "168"}, {NetworkOctet3, "0"}, {NetworkOctet4, "0"},
    {NotMaskBits1, "00000000"}, {NotMaskBits2, "00000000"}, {NotMaskBits3, "00000000"}, {NotMaskBits4, "11111111"},
    {OrBits1, "11000000"}, {OrBits2, "10101000"}, {OrBits3, "00000000"}, {OrBits4, "11111111"},
    {BroadcastOctet1, "192"}, {BroadcastOctet2, "168"}, {BroadcastOctet3, "0"}, {BroadcastOctet4, "255"},
};

void SetInputs(calc::AddressSheet &sheet, const std::vector<std::string> &octets)
{
    const Field inputs[] = {AddressOctet1, AddressOctet2, AddressOctet3, AddressOctet4, MaskOctet1, MaskOctet2, MaskOctet3, MaskOctet4};
    for (std::size_t i = 0; i < octets.size(); ++i) sheet.WriteField(inputs[i], octets[i]);
}

std::vector<std::string> Read(const calc::AddressSheet &sheet, std::initializer_list<Field> fields)
{
    std::vector<std::string> texts;
    for (Field f : fields) texts.push_back(sheet.ReadField(f));
    return texts;
}

using Texts = std::vector<std::string>;

TEST(RunCalculation, StepsReadAndWriteInOrder)
{
    RecordingSheet sheet;
    calc::RunCalculation(sheet);

    std::vector<RecordingSheet::Access> expected;
    for (const auto &step : kExpectedSteps) {
        for (Field f : step.reads) expected.push_back({false, f, {}});
        expected.push_back({true, step.writes, sheet.table.ReadField(step.writes)});
    }
    EXPECT_EQ(sheet.log, expected);
}

TEST(RunCalculation, InitialSheetGivesTheKnownResultsTwice)
{
    calc::TableSheet sheet;
    for (int run = 0; run < 2; ++run) {
        calc::RunCalculation(sheet);
        for (const auto &[field, text] : kInitialResults)
            EXPECT_EQ(sheet.ReadField(field), text) << calc::Info(field).name;
    }
}

TEST(RunCalculation, NeverWritesInputs)
{
    for (const Texts &inputs : {Texts{}, Texts{"300", "x"}, Texts{"1", "2", "3", "4", "5", "6", "7", ""}}) {
        RecordingSheet sheet;
        SetInputs(sheet.table, inputs);
        try {
            calc::RunCalculation(sheet);
        } catch (const calc::EConvertError &) {
        }
        for (const auto &access : sheet.log) {
            if (access.write) {
                EXPECT_EQ(calc::Info(access.field).kind, calc::FieldKind::Output)
                    << calc::Info(access.field).name;
            }
        }
    }
}

struct Scenario {
    const char *name;
    Texts inputs;
    std::vector<std::pair<Field, std::string>> expected;
};

class RunOn : public testing::TestWithParam<Scenario> {};

TEST_P(RunOn, Inputs)
{
    calc::TableSheet sheet;
    SetInputs(sheet, GetParam().inputs);
    calc::RunCalculation(sheet);
    for (const auto &[field, text] : GetParam().expected)
        EXPECT_EQ(sheet.ReadField(field), text) << calc::Info(field).name;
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
    [](const auto &info) { return std::string(info.param.name); });

// After a failure every output the run has not reached is empty, not stale.
TEST(RunCalculation, FailureInMidRunClearsWhatItDidNotReach)
{
    RecordingSheet sheet;
    calc::RunCalculation(sheet.table); // earlier results that must not survive
    sheet.table.WriteField(AddressOctet3, "");

    try {
        calc::RunCalculation(sheet);
        FAIL() << "an empty octet was accepted";
    } catch (const calc::EConvertError &e) {
        EXPECT_STREQ(e.what(), "'' は整数ではありません");
    }

    const std::vector<RecordingSheet::Access> head{
        {false, AddressOctet1, {}}, {true, AddressBits1, "11000000"},
        {false, AddressOctet2, {}}, {true, AddressBits2, "10101000"},
        {false, AddressOctet3, {}},
    };
    ASSERT_GE(sheet.log.size(), head.size());
    EXPECT_EQ(std::vector(sheet.log.begin(), sheet.log.begin() + head.size()), head);

    // Then only clearing writes, one for each remaining step's field.
    std::vector<Field> cleared;
    for (auto it = sheet.log.begin() + head.size(); it != sheet.log.end(); ++it) {
        EXPECT_TRUE(it->write);
        EXPECT_EQ(it->text, "");
        cleared.push_back(it->field);
    }
    std::vector<Field> notReached;
    for (std::size_t i = 2; i < kExpectedSteps.size(); ++i) notReached.push_back(kExpectedSteps[i].writes);
    EXPECT_EQ(cleared, notReached);
    EXPECT_EQ(sheet.table.ReadField(AddressOctet3), "");
}

TEST(RunCalculation, PastedTextInLastMaskOctet)
{
    calc::TableSheet sheet;
    sheet.WriteField(MaskOctet4, "25a");
    try {
        calc::RunCalculation(sheet);
        FAIL() << "'25a' was accepted";
    } catch (const calc::EConvertError &e) {
        EXPECT_STREQ(e.what(), "'25a' は整数ではありません");
    }
    EXPECT_EQ(Read(sheet, {AddressBits1, AddressBits4, MaskBits1, MaskBits3}),
              (Texts{"11000000", "00000001", "11111111", "11111111"}));
    for (Field f : {MaskBits4, AndBits1, Hosts, NetworkOctet1, OrBits4, BroadcastOctet4})
        EXPECT_EQ(sheet.ReadField(f), "") << calc::Info(f).name;
    EXPECT_EQ(sheet.ReadField(MaskOctet4), "25a");
}

TEST(RunCalculation, OutOfRangeInputIsNamed)
{
    calc::TableSheet sheet;
    sheet.WriteField(AddressOctet2, "99999999999");
    EXPECT_THROW(
        {
            try {
                calc::RunCalculation(sheet);
            } catch (const calc::EConvertError &e) {
                EXPECT_EQ(e.text(), "99999999999");
                throw;
            }
        },
        calc::EConvertError);
}

// Network, broadcast and host count agree with plain 32-bit arithmetic for
// every contiguous mask.
TEST(RunCalculation, AgreesWithUint32Arithmetic)
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> octet(0, 255);
    const auto octetOf = [](std::uint32_t value, int i) {
        return std::to_string(value >> (24 - 8 * i) & 0xFF);
    };

    for (int prefix = 0; prefix <= 32; ++prefix) {
        const std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
        for (int sample = 0; sample < 20; ++sample) {
            std::uint32_t address = 0;
            for (int i = 0; i < 4; ++i) address = address << 8 | static_cast<std::uint32_t>(octet(random));

            calc::TableSheet sheet;
            SetInputs(sheet, {octetOf(address, 0), octetOf(address, 1), octetOf(address, 2),
                              octetOf(address, 3), octetOf(mask, 0), octetOf(mask, 1),
                              octetOf(mask, 2), octetOf(mask, 3)});
            calc::RunCalculation(sheet);

            const std::uint32_t network = address & mask;
            const std::uint32_t broadcast = address | ~mask;
            const std::uint64_t block = std::uint64_t{1} << (32 - prefix);
            EXPECT_EQ(Read(sheet, {NetworkOctet1, NetworkOctet2, NetworkOctet3, NetworkOctet4}),
                      (Texts{octetOf(network, 0), octetOf(network, 1), octetOf(network, 2),
                             octetOf(network, 3)}));
            EXPECT_EQ(Read(sheet, {BroadcastOctet1, BroadcastOctet2, BroadcastOctet3, BroadcastOctet4}),
                      (Texts{octetOf(broadcast, 0), octetOf(broadcast, 1),
                             octetOf(broadcast, 2), octetOf(broadcast, 3)}));
            EXPECT_EQ(sheet.ReadField(Hosts), std::to_string(block >= 2 ? block - 2 : 0));
        }
    }
}

} // namespace
