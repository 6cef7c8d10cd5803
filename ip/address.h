// IPv4 and IPv6 addresses as numbers, and their text forms.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// Dotted decimal: four decimal octets of 1 to 3 digits, 0 to 255, no sign,
// no blanks. Leading zeros are refused ("010.0.0.1" is octal to inet_aton and
// decimal to others), as Python's ipaddress does.
std::optional<Address> ParseV4(std::string_view text);

// Every text form of RFC 4291 section 2.2: eight groups of 1 to 4 hex digits
// in any case, one "::" for a run of zero groups, and an IPv4 address in
// place of the last two groups. No zone index, no brackets, no blanks.
std::optional<Address> ParseV6(std::string_view text);

// Either family, by its text.
std::optional<Address> ParseAddress(std::string_view text);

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
