#include "calc/report.h"

#include "calc/convert.h"
#include "calc/run.h"

#include <gtest/gtest.h>

namespace {

using enum calc::Field;

TEST(ResultReport, InitialCalculation)
{
    calc::TableSheet sheet;
    calc::RunCalculation(sheet);
    EXPECT_EQ(calc::ResultReport(sheet),
              "IPアドレス                                    192.168.0.1\n"
              "サブネットマスク(10進数)                      255.255.255.0 (/24)\n"
              "ネットワークアドレス                          192.168.0.0\n"
              "ブロードキャストアドレス                      192.168.0.255\n"
              "ホスト数                                      254\n"
              "IPアドレス(2進数)                             11000000.10101000.00000000.00000001\n"
              "サブネットマスク(2進数)                       11111111.11111111.11111111.00000000\n"
              "NOT サブネットマスク(2進数)                   00000000.00000000.00000000.11111111\n"
              "IPアドレス AND サブネットマスク(2進数)        11000000.10101000.00000000.00000000\n"
              "IPアドレス OR (NOT(サブネットマスク))(2進数)  11000000.10101000.00000000.11111111\n");
}

TEST(ResultReport, BeforeAnyRunShowsOnlyTheInputs)
{
    const calc::TableSheet sheet;
    EXPECT_EQ(calc::ResultReport(sheet),
              "IPアドレス                                    192.168.0.1\n"
              "サブネットマスク(10進数)                      255.255.255.0\n"
              "ネットワークアドレス\n"
              "ブロードキャストアドレス\n"
              "ホスト数\n"
              "IPアドレス(2進数)\n"
              "サブネットマスク(2進数)\n"
              "NOT サブネットマスク(2進数)\n"
              "IPアドレス AND サブネットマスク(2進数)\n"
              "IPアドレス OR (NOT(サブネットマスク))(2進数)\n"
              "※計算結果は表示されていません。\n");
}

TEST(ResultReport, AfterAFailedRunShowsWhatStands)
{
    calc::TableSheet sheet;
    sheet.WriteField(MaskOctet4, "25\ta");
    EXPECT_THROW(calc::RunCalculation(sheet), calc::EConvertError);
    const std::string report = calc::ResultReport(sheet);
    EXPECT_NE(report.find("サブネットマスク(10進数)                      255.255.255.25␉a\n"), std::string::npos) << report;
    EXPECT_NE(report.find("IPアドレス(2進数)                             11000000.10101000.00000000.00000001\n"),
              std::string::npos) << report;
    EXPECT_NE(report.find("サブネットマスク(2進数)                       11111111.11111111.11111111.\n"),
              std::string::npos) << report;
    EXPECT_NE(report.find("ホスト数\n"), std::string::npos) << report;
    EXPECT_TRUE(report.ends_with("\n※表示されていない計算結果があります。\n")) << report;
}

TEST(ResultReport, NamesTheMaskKind)
{
    const struct {
        const char *octets[4];
        const char *shown;
    } cases[] = {
        {{"255", "0", "255", "0"}, "255.0.255.0 (連続していないマスク)"},
        {{"0", "0", "0", "0"}, "0.0.0.0 (/0)"},
        {{"255", "255", "255", "255"}, "255.255.255.255 (/32)"},
        {{"255", "255", "255", "300"}, "255.255.255.300 (/32)"}, // as its bit row shows it
        {{"255", "255", "254", "0"}, "255.255.254.0 (/23)"},
    };
    for (const auto &c : cases) {
        calc::TableSheet sheet;
        for (int i = 0; i < 4; ++i)
            sheet.WriteField(static_cast<calc::Field>(static_cast<int>(MaskOctet1) + i), c.octets[i]);
        calc::RunCalculation(sheet);
        const std::string report = calc::ResultReport(sheet);
        EXPECT_NE(report.find(std::string("  ") + c.shown + "\n"), std::string::npos) << report;
    }
}

} // namespace
