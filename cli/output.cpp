#include "cli/output.h"

#include "cli/answer.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace cli {
namespace {

// Each octet's decimal digits, padded to four bytes so that one copy writes them.
struct Octet {
    std::array<char, 4> digits;
    std::uint8_t length;
};

constexpr std::array<Octet, 256> MakeOctets()
{
    std::array<Octet, 256> octets{};
    for (unsigned v = 0; v < 256; ++v) {
        Octet &o = octets[v];
        std::uint8_t n = 0;
        if (v >= 100) o.digits[n++] = static_cast<char>('0' + v / 100);
        if (v >= 10) o.digits[n++] = static_cast<char>('0' + v / 10 % 10);
        o.digits[n++] = static_cast<char>('0' + v % 10);
        o.length = n;
    }
    return octets;
}
constexpr std::array<Octet, 256> kOctets = MakeOctets();

char *WriteDotted(char *out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        const Octet &o = kOctets[value >> shift & 0xFF];
        std::memcpy(out, o.digits.data(), 4);
        out += o.length;
        if (shift > 0) *out++ = '.';
    }
    return out;
}

constexpr char kHex[] = "0123456789abcdef";

char *WriteGroup(char *out, unsigned group)
{
    int shift = 12;
    while (shift > 0 && (group >> shift & 0xF) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) *out++ = kHex[group >> shift & 0xF];
    return out;
}

char *WriteV6(char *out, ip::uint128 value)
{
    // IPv4-mapped addresses read best with their IPv4 address (RFC 5952 section 5).
    if (value >> 32 == 0xFFFF) {
        std::memcpy(out, "::ffff:", 7);
        return WriteDotted(out + 7, static_cast<std::uint32_t>(value));
    }
    std::array<unsigned, 8> groups{};
    for (int i = 7; i >= 0; --i) {
        groups[i] = static_cast<unsigned>(value & 0xFFFF);
        value >>= 16;
    }
    // The longest run of two or more zero groups, the first of equals.
    int bestStart = -1, bestLength = 1;
    for (int i = 0; i < 8;) {
        if (groups[i] != 0) {
            ++i;
            continue;
        }
        int end = i;
        while (end < 8 && groups[end] == 0) ++end;
        if (end - i > bestLength) {
            bestStart = i;
            bestLength = end - i;
        }
        i = end;
    }
    for (int i = 0; i < 8; ++i) {
        if (i == bestStart) {
            *out++ = ':';
            *out++ = ':';
            i += bestLength - 1;
            continue;
        }
        if (i > 0 && i != bestStart + bestLength) *out++ = ':';
        out = WriteGroup(out, groups[i]);
    }
    return out;
}

char *WriteAddress(char *out, const ip::Address &address)
{
    if (address.family == ip::Family::V4) return WriteDotted(out, static_cast<std::uint32_t>(address.value));
    return WriteV6(out, address.value);
}

char *WriteDecimal(char *out, ip::uint128 value)
{
    char digits[40];
    std::size_t at = sizeof digits;
    // 64-bit division where the value allows, which is most of the time.
    while (value > ~std::uint64_t{0}) {
        digits[--at] = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    }
    auto small = static_cast<std::uint64_t>(value);
    do {
        digits[--at] = static_cast<char>('0' + small % 10);
        small /= 10;
    } while (small != 0);
    std::memcpy(out, digits + at, sizeof digits - at);
    return out + (sizeof digits - at);
}

} // namespace

Output::Output(int fd) : fd_(fd), buffer_(new char[kSize]) {}

char *Output::Room(std::size_t bytes)
{
    if (kSize - used_ < bytes) Flush();
    return buffer_.get() + used_;
}

void Output::Append(std::string_view text)
{
    while (!text.empty()) {
        if (used_ == kSize) Flush();
        const std::size_t part = std::min(text.size(), kSize - used_);
        std::memcpy(buffer_.get() + used_, text.data(), part);
        used_ += part;
        text.remove_prefix(part);
    }
}

void Output::Append(char c)
{
    *Room(1) = c;
    ++used_;
}

void Output::Append(const ip::Address &address)
{
    char *start = Room(kRoom);
    used_ += static_cast<std::size_t>(WriteAddress(start, address) - start);
}

void Output::Append(const ip::Prefix &prefix)
{
    char *start = Room(kRoom);
    char *out = WriteAddress(start, prefix.network);
    *out++ = '/';
    out = WriteDecimal(out, static_cast<unsigned>(prefix.length));
    used_ += static_cast<std::size_t>(out - start);
}

void Output::Append(const ip::Range &range)
{
    Append(range.first);
    Append('-');
    Append(range.last);
}

void Output::AppendDecimal(ip::uint128 value)
{
    char *start = Room(kRoom);
    used_ += static_cast<std::size_t>(WriteDecimal(start, value) - start);
}

void Output::AppendJsonString(std::string_view utf8)
{
    Append(JsonQuoted(utf8));
}

void Output::Flush()
{
    std::size_t written = 0;
    while (!stopped_ && written < used_) {
        const ssize_t n = write(fd_, buffer_.get() + written, used_ - written);
        if (n >= 0) {
            written += static_cast<std::size_t>(n);
        } else if (errno != EINTR) {
            stopped_ = true;
            if (errno != EPIPE) error_ = errno;
        }
    }
    used_ = 0;
}

} // namespace cli
