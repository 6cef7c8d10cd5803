// IPv4 and IPv6 addresses as numbers, and their text forms.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ip {

__extension__ using uint128 = unsigned __int128;

enum class Family : std::uint8_t { V4 = 4, V6 = 6 };

// 32 or 128.
constexpr int Bits(Family family)
{
    return family == Family::V4 ? 32 : 128;
}

// The largest address of the family as a number.
constexpr uint128 MaxValue(Family family)
{
    return family == Family::V4 ? uint128{0xFFFFFFFFu} : ~uint128{0};
}

// An address of either family; IPv4 in the low 32 bits. Orders IPv4 before
// IPv6, each by value.
struct Address {
    Family family = Family::V4;
    uint128 value = 0;
    friend constexpr auto operator<=>(const Address &, const Address &) = default;
};

// An IPv4 address's four octets, first to last, and its value.
using Octets = std::array<std::uint8_t, 4>;
constexpr std::uint32_t ValueOf(const Octets &octets)
{
    return std::uint32_t{octets[0]} << 24 | std::uint32_t{octets[1]} << 16 | std::uint32_t{octets[2]} << 8 | octets[3];
}
constexpr Octets OctetsOf(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// Addresses are read by the grammar, ip/grammar.h.

// Dotted decimal, or RFC 5952's canonical text: lower case, no leading zeros,
// the longest run of two or more zero groups (the first of equals) as "::".
std::string Format(const Address &address);

// IPv6 as eight groups of four lower-case hex digits; IPv4 as Format.
std::string FormatFull(const Address &address);

// The value as an unsigned decimal, exact for any 128-bit number.
std::string Decimal(uint128 value);

// The lower-case hex digits, by value.
inline constexpr char kHexDigits[] = "0123456789abcdef";

// Format's and Decimal's texts written at `out`, for output that writes
// millions of them: `out` needs room for the longest text below, and each
// returns the end of the text.
inline constexpr std::size_t kLongestText = 39;    // eight groups of four and seven colons
inline constexpr std::size_t kLongestDecimal = 39; // 2^128 - 1
char *WriteAddress(char *out, const Address &address);
char *WriteDecimal(char *out, uint128 value);

} // namespace ip
