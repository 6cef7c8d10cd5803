#include "calc/convert.h"

#include "calc/utf8.h"
#include "calc/visible.h"

#include <optional>
#include <type_traits>

namespace calc {
namespace {

// The grammar is ASCII alone, so it reads UTF-8 bytes and UTF-16 units alike.
template <typename Char>
std::optional<int> HexDigit(Char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

template <typename Char>
std::optional<std::int32_t> ParseHex(std::basic_string_view<Char> digits)
{
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (Char c : digits) {
        const auto digit = HexDigit(c);
        if (!digit) return std::nullopt;
        if (value == 0 && *digit == 0) continue; // leading zeros are free
        if (++significant > 8) return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(*digit);
    }
    return static_cast<std::int32_t>(value);
}

template <typename Char>
std::optional<std::int32_t> ParseDecimal(std::basic_string_view<Char> digits, bool negative)
{
    if (digits.empty()) return std::nullopt;
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t magnitude = 0;
    for (Char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        if (magnitude > limit) return std::nullopt;
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

template <typename Char>
std::optional<std::int32_t> Parse(std::basic_string_view<Char> text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;

    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) return ParseHex(text.substr(1));
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return ParseHex(text.substr(2));
    return ParseDecimal(text, negative);
}

// What the quote needs to know of each encoding: where a character starts,
// how many UTF-16 units it takes, and the head's UTF-8.

constexpr bool IsHighSurrogate(char16_t unit)
{
    return (unit & 0xFC00) == 0xD800;
}

constexpr bool IsLowSurrogate(char16_t unit)
{
    return (unit & 0xFC00) == 0xDC00;
}

// Whether `unit` goes on with the character before it rather than starting
// one, given the unit before it.
constexpr bool ContinuesCharacter(char, char unit)
{
    return IsContinuation(unit);
}

constexpr bool ContinuesCharacter(char16_t previous, char16_t unit)
{
    // A low surrogate after a high one, tested on both at once: without a
    // branch, so that counting vectorises.
    return (((unit ^ 0xDC00) | (previous ^ 0xD800)) & 0xFC00) == 0;
}

// UTF-16 units of the character that starts at `at`.
std::size_t Units(std::string_view text, std::size_t at)
{
    return SequenceLength(text[at]) == 4 ? 2 : 1;
}

std::size_t Units(std::u16string_view text, std::size_t at)
{
    return IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]) ? 2 : 1;
}

std::string Utf8(std::string_view text)
{
    return std::string(text);
}

// Encodes as the window's UTF-8 conversion does: a lone surrogate becomes
// U+FFFD.
std::string Utf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (Units(text, i) == 2) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// The characters of a text. A pasted megabyte is counted on every failed
// Calculate: an inner loop of a fixed count, without a branch, is one that
// the compiler turns into vector code at -O2 as well, and a count as wide as
// the units themselves (a block is too short to overflow it) takes as many
// units at a time as a vector holds.
template <typename Char>
std::size_t Characters(std::basic_string_view<Char> text)
{
    if (text.empty()) return 0;
    constexpr std::size_t kBlock = 64;
    std::size_t continuing = ContinuesCharacter(Char{}, text[0]);
    std::size_t i = 1;
    for (; i + kBlock <= text.size(); i += kBlock) {
        std::make_unsigned_t<Char> block = 0;
        for (std::size_t k = 0; k < kBlock; ++k) block += ContinuesCharacter(text[i + k - 1], text[i + k]);
        continuing += block;
    }
    for (; i < text.size(); ++i) continuing += ContinuesCharacter(text[i - 1], text[i]);
    return text.size() - continuing;
}

// Quotes longer than this many UTF-16 units are shortened to a head of at
// most kQuoteHead units.
constexpr std::size_t kQuoteLimit = 64;
constexpr std::size_t kQuoteHead = 32;

template <typename Char>
std::string Quote(std::basic_string_view<Char> text)
{
    std::size_t units = 0;
    std::size_t headEnd = text.size();
    for (std::size_t i = 0; i < text.size() && units <= kQuoteLimit; ++i) {
        if (ContinuesCharacter(i > 0 ? text[i - 1] : Char{}, text[i])) continue;
        if (headEnd == text.size() && units + Units(text, i) > kQuoteHead) headEnd = i; // never half a character
        units += Units(text, i);
    }
    if (units <= kQuoteLimit) return VisibleControls(Utf8(text));
    return VisibleControls(Utf8(text.substr(0, headEnd))) + "…(" + std::to_string(Characters(text)) + " 文字)";
}

std::string Message(const std::string &quote)
{
    return "'" + quote + "' は整数ではありません";
}

template <typename Char>
std::int32_t Convert(std::basic_string_view<Char> text)
{
    if (const auto value = Parse(text)) return *value;
    throw EConvertError(text);
}

} // namespace

EConvertError::EConvertError(std::string_view text) : message_(Message(Quote(text))) {}

EConvertError::EConvertError(std::u16string_view text) : message_(Message(Quote(text))) {}

std::int32_t StrToInt(std::string_view text)
{
    return Convert(text);
}

std::int32_t StrToInt(std::u16string_view text)
{
    return Convert(text);
}

std::string IntToStr(std::int64_t value)
{
    return std::to_string(value);
}

} // namespace calc
