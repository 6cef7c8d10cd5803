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
    {Edit5, {Edit1}}, {Edit6, {Edit2}}, {Edit7, {Edit3}}, {Edit8, {Edit4}},
    {Edit13, {Edit9}}, {Edit14, {Edit10}}, {Edit15, {Edit11}}, {Edit16, {Edit12}},
    {Edit17, {Edit5, Edit13}}, {Edit18, {Edit6, Edit14}},
    {Edit19, {Edit7, Edit15}}, {Edit20, {Edit8, Edit16}},
    {Edit21, {Edit9, Edit10, Edit11, Edit12}},
    {Edit22, {Edit20}}, {Edit23, {Edit19}}, {Edit24, {Edit18}}, {Edit25, {Edit17}},
    {Edit26, {Edit13}}, {Edit27, {Edit14}}, {Edit28, {Edit15}}, {Edit29, {Edit16}},
    {Edit30, {Edit26, Edit5}}, {Edit31, {Edit27, Edit6}},
    {Edit32, {Edit28, Edit7}}, {Edit33, {Edit29, Edit8}},
    {Edit34, {Edit30}}, {Edit35, {Edit31}}, {Edit36, {Edit32}}, {Edit37, {Edit33}},
};

const std::vector<std::pair<Field, std::string>> kInitialResults{
    {Edit5, "11000000"}, {Edit6, "10101000"}, {Edit7, "00000000"}, {Edit8, "00000001"},
    {Edit13, "11111111"}, {Edit14, "11111111"}, {Edit15, "11111111"}, {Edit16, "00000000"},
    {Edit17, "11000000"}, {Edit18, "10101000"}, {Edit19, "00000000"}, {Edit20, "00000000"},
    {Edit21, "254"},
    {Edit25, "192"}, {Edit24, "168"}, {Edit23, "0"}, {Edit22, "0"},
    {Edit26, "00000000"}, {Edit27, "00000000"}, {Edit28, "00000000"}, {Edit29, "11111111"},
    {Edit30, "11000000"}, {Edit31, "10101000"}, {Edit32, "00000000"}, {Edit33, "11111111"},
    {Edit34, "192"}, {Edit35, "168"}, {Edit36, "0"}, {Edit37, "255"},
};

void SetInputs(calc::AddressSheet &sheet, const std::vector<std::string> &octets)
{
    const Field inputs[] = {Edit1, Edit2, Edit3, Edit4, Edit9, Edit10, Edit11, Edit12};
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
                 {{Edit1, "300"}, {Edit5, "11111111"}, {Edit17, "11111111"}, {Edit25, "255"},
                  {Edit30, "11111111"}, {Edit34, "255"}}},
        Scenario{"MaskOctetAbove255",
                 {"192", "168", "0", "1", "255", "255", "255", "300"},
                 {{Edit16, "11111111"}, {Edit25, "192"}, {Edit24, "168"}, {Edit23, "0"},
                  {Edit22, "1"}, {Edit29, "00000000"}, {Edit34, "192"}, {Edit37, "1"},
                  {Edit21, "0"}, {Edit12, "300"}}},
        Scenario{"Slash32", {"10", "1", "2", "3", "255", "255", "255", "255"},
                 {{Edit21, "0"}, {Edit25, "10"}, {Edit22, "3"}, {Edit34, "10"}, {Edit37, "3"}}},
        Scenario{"AllZero", {"0", "0", "0", "0", "0", "0", "0", "0"},
                 {{Edit5, "00000000"}, {Edit13, "00000000"}, {Edit17, "00000000"},
                  {Edit25, "0"}, {Edit22, "0"}, {Edit26, "11111111"}, {Edit33, "11111111"},
                  {Edit34, "255"}, {Edit37, "255"}, {Edit21, "4294967294"}}},
        Scenario{"Slash20", {"172", "16", "5", "200", "255", "255", "240", "0"},
                 {{Edit25, "172"}, {Edit24, "16"}, {Edit23, "0"}, {Edit22, "0"},
                  {Edit26, "00000000"}, {Edit27, "00000000"}, {Edit28, "00001111"},
                  {Edit29, "11111111"}, {Edit34, "172"}, {Edit35, "16"}, {Edit36, "15"},
                  {Edit37, "255"}, {Edit21, "4094"}}},
        Scenario{"LeadingZerosAndHex", {"007", "$10"},
                 {{Edit5, "00000111"}, {Edit6, "00010000"}, {Edit25, "7"}, {Edit24, "16"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// After a failure every output the run has not reached is empty, not stale.
TEST(RunCalculation, FailureInMidRunClearsWhatItDidNotReach)
{
    RecordingSheet sheet;
    calc::RunCalculation(sheet.table); // earlier results that must not survive
    sheet.table.WriteField(Edit3, "");

    try {
        calc::RunCalculation(sheet);
        FAIL() << "an empty octet was accepted";
    } catch (const calc::EConvertError &e) {
        EXPECT_STREQ(e.what(), "'' は整数ではありません");
    }

    const std::vector<RecordingSheet::Access> head{
        {false, Edit1, {}}, {true, Edit5, "11000000"},
        {false, Edit2, {}}, {true, Edit6, "10101000"},
        {false, Edit3, {}},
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
    EXPECT_EQ(sheet.table.ReadField(Edit3), "");
}

TEST(RunCalculation, PastedTextInLastMaskOctet)
{
    calc::TableSheet sheet;
    sheet.WriteField(Edit12, "25a");
    try {
        calc::RunCalculation(sheet);
        FAIL() << "'25a' was accepted";
    } catch (const calc::EConvertError &e) {
        EXPECT_STREQ(e.what(), "'25a' は整数ではありません");
    }
    EXPECT_EQ(Read(sheet, {Edit5, Edit8, Edit13, Edit15}),
              (Texts{"11000000", "00000001", "11111111", "11111111"}));
    for (Field f : {Edit16, Edit17, Edit21, Edit25, Edit33, Edit37})
        EXPECT_EQ(sheet.ReadField(f), "") << calc::Info(f).name;
    EXPECT_EQ(sheet.ReadField(Edit12), "25a");
}

TEST(RunCalculation, OutOfRangeInputIsNamed)
{
    calc::TableSheet sheet;
    sheet.WriteField(Edit2, "99999999999");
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
            EXPECT_EQ(Read(sheet, {Edit25, Edit24, Edit23, Edit22}),
                      (Texts{octetOf(network, 0), octetOf(network, 1), octetOf(network, 2),
                             octetOf(network, 3)}));
            EXPECT_EQ(Read(sheet, {Edit34, Edit35, Edit36, Edit37}),
                      (Texts{octetOf(broadcast, 0), octetOf(broadcast, 1),
                             octetOf(broadcast, 2), octetOf(broadcast, 3)}));
            EXPECT_EQ(sheet.ReadField(Edit21), std::to_string(block >= 2 ? block - 2 : 0));
        }
    }
}

} // namespace
