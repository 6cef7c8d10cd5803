#include "ip/address.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace ip {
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

char *WriteGroup(char *out, unsigned group)
{
    int shift = 12;
    while (shift > 0 && (group >> shift & 0xF) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) *out++ = kHexDigits[group >> shift & 0xF];
    return out;
}

std::array<unsigned, 8> Groups(uint128 value)
{
    std::array<unsigned, 8> groups{};
    for (int i = 7; i >= 0; --i) {
        groups[i] = static_cast<unsigned>(value & 0xFFFF);
        value >>= 16;
    }
    return groups;
}

char *WriteV6(char *out, uint128 value)
{
    // IPv4-mapped addresses read best with their IPv4 address (RFC 5952 section 5).
    if (value >> 32 == 0xFFFF) {
        std::memcpy(out, "::ffff:", 7);
        return WriteDotted(out + 7, static_cast<std::uint32_t>(value));
    }
    const auto groups = Groups(value);
    int bestStart = -1, bestLength = 1; // a single zero group stays as "0"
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

} // namespace

char *WriteAddress(char *out, const Address &address)
{
    if (address.family == Family::V4) return WriteDotted(out, static_cast<std::uint32_t>(address.value));
    return WriteV6(out, address.value);
}

std::string Format(const Address &address)
{
    char text[kLongestText];
    return std::string(text, WriteAddress(text, address));
}

std::string FormatFull(const Address &address)
{
    if (address.family == Family::V4) return Format(address);
    std::string out;
    out.reserve(39);
    const auto groups = Groups(address.value);
    for (int i = 0; i < 8; ++i) {
        if (i > 0) out += ':';
        for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[groups[i] >> shift & 0xF];
    }
    return out;
}

char *WriteDecimal(char *out, uint128 value)
{
    char digits[kLongestDecimal];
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

std::string Decimal(uint128 value)
{
    char digits[kLongestDecimal];
    return std::string(digits, WriteDecimal(digits, value));
}

} // namespace ip
