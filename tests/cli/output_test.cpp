#include "cli/output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// What the output writes into a temporary file.
template <class Write>
std::string Written(Write &&write)
{
    std::FILE *file = std::tmpfile();
    {
        cli::Output out(fileno(file));
        write(out);
        out.Flush();
    }
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

ip::Address V6(ip::uint128 value)
{
    return ip::Address{ip::Family::V6, value};
}

// The address texts it has to choose between, as RFC 5952 writes them: zero
// runs of each place, the first of equal runs, a single zero group, an
// IPv4-mapped address, the ends of the space. (The engine's writer is held
// against Python's ipaddress in tests/ip.)
TEST(OutputTest, AddressesAsRfc5952WritesThem)
{
    const struct {
        ip::Address address;
        std::string_view text;
    } cases[] = {
        {{ip::Family::V4, 0}, "0.0.0.0"},
        {{ip::Family::V4, 0xFFFFFFFF}, "255.255.255.255"},
        {{ip::Family::V4, 0xC0A86405}, "192.168.100.5"},
        {V6(0), "::"},
        {V6(1), "::1"},
        {V6(~ip::uint128{0}), "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
        {V6(ip::uint128{0x20010DB8} << 96 | 1), "2001:db8::1"},
        {V6(ip::uint128{0x20010DB8} << 96 | ip::uint128{1} << 64 | 1), "2001:db8:0:1::1"},
        {V6(ip::uint128{1} << 112 | ip::uint128{1} << 64 | 1), "1:0:0:1::1"},
        {V6(ip::uint128{0x20010DB8} << 96 | ip::uint128{1} << 48 | 1), "2001:db8::1:0:0:1"},
        {V6(ip::uint128{0xFFFF} << 32 | 0xC0000201), "::ffff:192.0.2.1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Written([&](cli::Output &out) { out.Append(c.address); }), c.text) << c.text;
}

TEST(OutputTest, PrefixesRangesAndNumbers)
{
    const auto written = Written([](cli::Output &out) {
        out.Append(ip::Prefix::Of(V6(0), 0));
        out.Append(' ');
        out.Append(ip::Range{{ip::Family::V4, 1}, {ip::Family::V4, 1}});
        out.Append(' ');
        out.AppendDecimal(0);
        out.Append(' ');
        out.AppendDecimal(ip::uint128{1} << 64);
        out.Append(' ');
        out.AppendDecimal(~ip::uint128{0});
    });
    EXPECT_EQ(written, "::/0 0.0.0.1-0.0.0.1 0 18446744073709551616 340282366920938463463374607431768211455");
}

// More than the buffer holds, across its edge, arrives whole and in order.
TEST(OutputTest, LongOutputArrivesWhole)
{
    std::string expected;
    const auto written = Written([&](cli::Output &out) {
        for (std::uint32_t v = 0; v < 100000; ++v) {
            const ip::Prefix p = ip::Prefix::Of({ip::Family::V4, v << 8}, 24);
            out.Append(p);
            out.Append('\n');
            expected += ip::Format(p) + "\n";
        }
    });
    EXPECT_EQ(written, expected);
}

TEST(OutputTest, ClosedPipeStopsQuietly)
{
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    cli::Output out(ends[1]);
    out.Append("10.0.0.0/8\n");
    out.Flush();
    EXPECT_TRUE(out.Stopped());
    EXPECT_EQ(out.Error(), 0);
    close(ends[1]);
}

TEST(OutputTest, FailedWriteKeepsItsError)
{
    const int full = open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    cli::Output out(full);
    out.Append("10.0.0.0/8\n");
    out.Flush();
    EXPECT_TRUE(out.Stopped());
    EXPECT_EQ(out.Error(), ENOSPC);
    close(full);
}

} // namespace
