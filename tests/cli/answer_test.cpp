#include "cli/answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(JsonQuoted, EscapesWhatJsonAsks)
{
    const struct {
        std::string_view text;
        const char *quoted;
    } cases[] = {
        {"", R"("")"},
        {"sales", R"("sales")"},
        {R"(a"b\c)", R"("a\"b\\c")"},
        {std::string_view("\n\t\x01\x1f\0", 5), R"("\u000a\u0009\u0001\u001f\u0000")"},
        {"営業 \x7f/", "\"営業 \x7f/\""},
    };
    for (const auto &c : cases) EXPECT_EQ(cli::JsonQuoted(c.text), c.quoted) << c.text;
}

cli::Target Read(const char *text)
{
    return *cli::ReadTarget(text);
}

TEST(JsonReport, WritesOneObjectALine)
{
    const std::string object = cli::JsonReport(Read("10.42.8.7/31"));
    EXPECT_EQ(object,
              R"({"version":4,"address":"10.42.8.7","prefix":31,"network":"10.42.8.6","cidr":"10.42.8.6/31",)"
              R"("mask":"255.255.255.254","last":"10.42.8.7","first_host":"10.42.8.6","last_host":"10.42.8.7",)"
              R"("addresses":"2","hosts":"2","window_hosts":"0","space":"Private-Use","rfc":"RFC 1918",)"
              R"("globally_reachable":false,"category":"private",)"
              R"("reverse_zones":["8.42.10.in-addr.arpa","6/31.8.42.10.in-addr.arpa"],"class":"A","wildcard":"0.0.0.1",)"
              R"("hex":"0x0A2A0807","integer":"170526727"})"
              "\n");
}

TEST(JsonReport, CountsExactlyAtAnySize)
{
    const std::string object = cli::JsonReport(Read("::/0"));
    EXPECT_NE(object.find(R"("addresses":"340282366920938463463374607431768211456")"), std::string::npos) << object;
    EXPECT_NE(object.find(R"("reverse_zones":["ip6.arpa"])"), std::string::npos) << object;
}

// Keys that belong to one family or to a single address stand only there.
TEST(JsonReport, WritesEachKeyWhereItBelongs)
{
    const struct {
        const char *address;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"224.0.0.251", {R"("category":"multicast")", R"("class":"D")", R"("window_hosts":"254")"},
         {"reverse_pointer", "multicast_scope", "zone"}},
        {"224.0.0.251/32", {R"("reverse_pointer":"251.0.0.224.in-addr.arpa")", R"("window_hosts":"0")",
                            R"("hosts":"1")"}, {"broadcast"}},
        {"::1", {R"("category":"loopback")", R"("reverse_pointer":"1.0.0.0.)", R"("hosts":"1")"},
         {"window_hosts", "class", "wildcard", "zone"}},
        {"fe80::1/64", {R"("category":"link-local")"}, {"reverse_pointer", "window_hosts", "class"}},
    };
    for (const auto &c : cases) {
        const std::string object = cli::JsonReport(Read(c.address));
        for (const std::string &text : c.present) EXPECT_NE(object.find(text), std::string::npos) << object;
        for (const std::string &key : c.absent)
            EXPECT_EQ(object.find('"' + key + '"'), std::string::npos) << object;
    }
}

TEST(TextReport, IPv6InTheReportsStyle)
{
    const std::string report = cli::TextReport(Read("2001:db8::1/64"), nullptr);
    EXPECT_EQ(report,
              "IPv6アドレス          2001:db8::1\n"
              "IPv6アドレス(完全形)  2001:0db8:0000:0000:0000:0000:0000:0001\n"
              "プレフィックス長      /64\n"
              "ネットワークアドレス  2001:db8::/64\n"
              "最後のアドレス        2001:db8::ffff:ffff:ffff:ffff\n"
              "アドレス数            18446744073709551616 (2^64)\n"
              "アドレス空間          文書用アドレス (RFC 3849、グローバルに到達できない)\n"
              "逆引きゾーン          0.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa\n"
              "IPv6アドレス(2進数)   0010000000000001:0000110110111000:0000000000000000:0000000000000000\n"
              "                      0000000000000000:0000000000000000:0000000000000000:0000000000000001\n");
    const std::string multicast = cli::TextReport(Read("ff02::1"), nullptr);
    EXPECT_NE(multicast.find("マルチキャストのスコープ  リンクローカル (link-local)\n"), std::string::npos) << multicast;
}

} // namespace
