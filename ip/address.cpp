#include "ip/address.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace ip {
namespace {

// Each byte's value as a hex digit, 16 for none, so that reading a digit is
// one look-up, without branches.
constexpr std::array<std::uint8_t, 256> MakeHexValues()
{
    std::array<std::uint8_t, 256> values{};
    for (auto &v : values) v = 16;
    for (int c = 0; c < 10; ++c) values['0' + c] = static_cast<std::uint8_t>(c);
    for (int c = 0; c < 6; ++c) {
        values['a' + c] = static_cast<std::uint8_t>(10 + c);
        values['A' + c] = static_cast<std::uint8_t>(10 + c);
    }
    return values;
}
constexpr std::array<std::uint8_t, 256> kHexValues = MakeHexValues();

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Dotted decimal from `begin` to the end of `text`.
std::optional<std::uint32_t> DottedValue(std::string_view text, std::size_t begin)
{
    std::uint32_t value = 0;
    std::size_t at = begin;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0) {
            if (at == text.size() || text[at] != '.') return std::nullopt;
            ++at;
        }
        const std::size_t start = at;
        unsigned number = 0;
        while (at < text.size() && IsDigit(text[at]) && at - start < 3)
            number = number * 10 + static_cast<unsigned>(text[at++] - '0');
        const std::size_t digits = at - start;
        if (digits == 0 || number > 255 || (digits > 1 && text[start] == '0')) return std::nullopt;
        value = value << 8 | number;
    }
    if (at != text.size()) return std::nullopt;
    return value;
}

} // namespace

std::optional<Address> ParseV4(std::string_view text)
{
    const auto value = DottedValue(text, 0);
    if (!value) return std::nullopt;
    return Address{Family::V4, *value};
}

std::optional<Address> ParseV6(std::string_view text)
{
    std::array<std::uint16_t, 8> groups{};
    int count = 0;
    int gap = -1; // where "::" stands, as a group index
    std::size_t at = 0;
    const std::size_t size = text.size();

    if (size >= 2 && text[0] == ':' && text[1] == ':') {
        gap = 0;
        at = 2;
        if (at == size) return Address{Family::V6, 0};
    }
    for (;;) {
        // A group: one to four hex digits, or the dotted tail.
        const std::size_t start = at;
        const std::size_t stop = size - start < 4 ? size : start + 4;
        unsigned group = 0;
        for (; at < stop; ++at) {
            const unsigned digit = kHexValues[static_cast<unsigned char>(text[at])];
            if (digit == 16) break;
            group = group << 4 | digit;
        }
        if (at == start) return std::nullopt;
        if (at < size && text[at] == '.') {
            if (count > 6) return std::nullopt;
            const auto tail = DottedValue(text, start);
            if (!tail) return std::nullopt;
            groups[count++] = static_cast<std::uint16_t>(*tail >> 16);
            groups[count++] = static_cast<std::uint16_t>(*tail);
            break;
        }
        if (count == 8) return std::nullopt;
        groups[count++] = static_cast<std::uint16_t>(group);
        if (at == size) break;
        if (text[at] != ':') return std::nullopt;
        ++at;
        if (at < size && text[at] == ':') {
            if (gap >= 0) return std::nullopt;
            gap = count;
            ++at;
            if (at == size) break;
        }
    }

    if (gap < 0 ? count != 8 : count == 8) return std::nullopt;
    uint128 value = 0;
    const int zeros = 8 - count;
    for (int i = 0; i < count; ++i) {
        if (i == gap) value <<= 16 * zeros;
        value = value << 16 | groups[i];
    }
    if (gap == count) value <<= 16 * zeros;
    return Address{Family::V6, value};
}

std::optional<Address> ParseAddress(std::string_view text)
{
    // An IPv6 text has a colon before any dot, an IPv4 text no colon at all:
    // the first of them decides, a few characters in.
    for (const char c : text) {
        if (c == ':') return ParseV6(text);
        if (c == '.') break;
    }
    return ParseV4(text);
}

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
