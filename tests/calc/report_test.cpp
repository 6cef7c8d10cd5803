#include "calc/report.h"

#include "calc/address.h"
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
              "使用可能なホスト数 (RFC 3021)                 254\n"
              "IPアドレス(2進数)                             11000000.10101000.00000000.00000001\n"
              "サブネットマスク(2進数)                       11111111.11111111.11111111.00000000\n"
              "NOT サブネットマスク(2進数)                   00000000.00000000.00000000.11111111\n"
              "IPアドレス AND サブネットマスク(2進数)        11000000.10101000.00000000.00000000\n"
              "IPアドレス OR (NOT(サブネットマスク))(2進数)  11000000.10101000.00000000.11111111\n"
              "ホスト範囲                                    192.168.0.1 - 192.168.0.254\n"
              "アドレス数                                    256\n"
              "ワイルドカードマスク(10進数)                  0.0.0.255\n"
              "クラス                                        C\n"
              "アドレス空間                                  プライベートアドレス (RFC 1918、グローバルに到達できない)\n"
              "逆引きゾーン                                  0.168.192.in-addr.arpa\n"
              "IPアドレス(16進数)                            0xC0A80001\n"
              "IPアドレス(整数)                              3232235521\n");
}

calc::TableSheet Calculated(const char *address)
{
    calc::TableSheet sheet;
    calc::WriteInputs(sheet, *calc::ParseAddress(address));
    calc::RunCalculation(sheet);
    return sheet;
}

// The lines after the window's ten and the usable host count beside them,
// the label's alignment aside.
std::string Facts(const calc::AddressSheet &sheet)
{
    const std::string report = calc::ResultReport(sheet);
    std::string facts;
    std::size_t at = 0;
    for (int line = 0; line < 11; ++line) at = report.find('\n', at) + 1;
    for (std::size_t end; (end = report.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = report.substr(at, end - at);
        const std::size_t gap = line.find("  ");
        std::size_t value = line.find_first_not_of(' ', gap);
        facts += (gap == 0 ? "  | " : line.substr(0, gap) + " | ") + line.substr(value) + "\n";
    }
    return facts;
}

TEST(ResultReport, SaysWhatFollowsFromTheAddressAndMask)
{
    const struct {
        const char *address;
        const char *facts;
    } cases[] = {
        {"10.42.8.7/31",
         "ホスト範囲 | 10.42.8.6 - 10.42.8.7 (ポイントツーポイント、RFC 3021)\n"
         "アドレス数 | 2\n"
         "ワイルドカードマスク(10進数) | 0.0.0.1\n"
         "クラス | A\n"
         "アドレス空間 | プライベートアドレス (RFC 1918、グローバルに到達できない)\n"
         "逆引きゾーン | 8.42.10.in-addr.arpa\n"
         "  | 6/31.8.42.10.in-addr.arpa\n"
         "IPアドレス(16進数) | 0x0A2A0807\n"
         "IPアドレス(整数) | 170526727\n"},
        {"10.0.0.9/32",
         "ホスト範囲 | 10.0.0.9 (ホスト 1 つ)\n"
         "アドレス数 | 1\n"
         "ワイルドカードマスク(10進数) | 0.0.0.0\n"
         "クラス | A\n"
         "アドレス空間 | プライベートアドレス (RFC 1918、グローバルに到達できない)\n"
         "逆引きゾーン | 0.0.10.in-addr.arpa\n"
         "  | 9/32.0.0.10.in-addr.arpa\n"
         "逆引き名 | 9.0.0.10.in-addr.arpa\n"
         "IPアドレス(16進数) | 0x0A000009\n"
         "IPアドレス(整数) | 167772169\n"},
        {"10.42.8.7/22",
         "ホスト範囲 | 10.42.8.1 - 10.42.11.254\n"
         "アドレス数 | 1024\n"
         "ワイルドカードマスク(10進数) | 0.0.3.255\n"
         "クラス | A\n"
         "アドレス空間 | プライベートアドレス (RFC 1918、グローバルに到達できない)\n"
         "逆引きゾーン | 8.42.10.in-addr.arpa\n"
         "  | 9.42.10.in-addr.arpa\n"
         "  | 10.42.10.in-addr.arpa\n"
         "  | 11.42.10.in-addr.arpa\n"
         "IPアドレス(16進数) | 0x0A2A0807\n"
         "IPアドレス(整数) | 170526727\n"},
        {"8.8.8.8/0",
         "ホスト範囲 | 0.0.0.1 - 255.255.255.254\n"
         "アドレス数 | 4294967296\n"
         "ワイルドカードマスク(10進数) | 255.255.255.255\n"
         "クラス | A\n"
         "アドレス空間 | グローバルユニキャストアドレス (RFC 791、グローバルに到達できる)\n"
         "逆引きゾーン | in-addr.arpa\n"
         "IPアドレス(16進数) | 0x08080808\n"
         "IPアドレス(整数) | 134744072\n"},
        // no prefix: no host range and no zones, and why
        {"10.1.2.3 255.255.0.255",
         "ホスト範囲 | なし (連続していないマスクにはプレフィックスがありません)\n"
         "アドレス数 | 256\n"
         "ワイルドカードマスク(10進数) | 0.0.255.0\n"
         "クラス | A\n"
         "アドレス空間 | プライベートアドレス (RFC 1918、グローバルに到達できない)\n"
         "逆引きゾーン | なし (連続していないマスクにはプレフィックスがありません)\n"
         "IPアドレス(16進数) | 0x0A010203\n"
         "IPアドレス(整数) | 167838211\n"},
    };
    for (const auto &c : cases) EXPECT_EQ(Facts(Calculated(c.address)), c.facts) << c.address;
}

TEST(ResultReport, NamesTheAddressSpace)
{
    const struct {
        const char *address;
        const char *space;
    } cases[] = {
        {"100.64.1.1/10", "共有アドレス空間 (RFC 6598、グローバルに到達できない)"},
        {"192.0.2.200/26", "(RFC 5737、グローバルに到達できない)"},
        {"198.51.100.1", "(RFC 5737、"},
        {"127.0.0.1/8", "(RFC 1122、グローバルに到達できない)"},
        {"8.8.8.8/24", "グローバルユニキャストアドレス (RFC 791、グローバルに到達できる)"},
    };
    for (const auto &c : cases) {
        const std::string report = calc::ResultReport(Calculated(c.address));
        EXPECT_NE(report.find(c.space), std::string::npos) << c.address << "\n" << report;
    }
}

TEST(ResultReport, MarksTheBinaryRowsWhereAsked)
{
    const calc::BitMarks marks{"<n>", "<h>", "<e>"};
    const std::string report = calc::ResultReport(Calculated("10.42.8.7/22"), &marks);
    EXPECT_NE(report.find("  <n>00001010.00101010.000010<h>00.00000111<e>\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  <n>11111111.11111111.111111<h>00.00000000<e>\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  <n>00001010.00101010.000010<h>11.11111111<e>\n"), std::string::npos) << report;
    // Only the five binary rows.
    std::size_t marked = 0;
    for (std::size_t at = 0; (at = report.find("<e>", at)) != std::string::npos; ++at) ++marked;
    EXPECT_EQ(marked, 5u);
    // A mask without a prefix marks each bit by its own.
    const std::string scattered = calc::ResultReport(Calculated("10.1.2.3 255.255.0.255"), &marks);
    EXPECT_NE(scattered.find("  <n>11111111.11111111.<h>00000000.<n>11111111<e>\n"), std::string::npos) << scattered;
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
