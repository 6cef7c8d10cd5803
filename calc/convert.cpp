#include "calc/convert.h"

#include <optional>

namespace calc {
namespace {

std::optional<int> HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

std::optional<std::int32_t> ParseHex(std::string_view digits)
{
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const auto digit = HexDigit(c);
        if (!digit) return std::nullopt;
        if (value == 0 && *digit == 0) continue; // leading zeros are free
        if (++significant > 8) return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(*digit);
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative)
{
    if (digits.empty()) return std::nullopt;
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t magnitude = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        if (magnitude > limit) return std::nullopt;
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::optional<std::int32_t> Parse(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;

    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return ParseHex(text.substr(1));
    if (text.starts_with("0x") || text.starts_with("0X"))
        return ParseHex(text.substr(2));
    return ParseDecimal(text, negative);
}

constexpr std::string_view kOpening = "'";
constexpr std::string_view kClosing = "' は整数ではありません";

} // namespace

EConvertError::EConvertError(std::string_view text) : message_(Message(text)) {}

std::string_view EConvertError::text() const noexcept
{
    return std::string_view(message_).substr(kOpening.size(), message_.size() - kOpening.size() - kClosing.size());
}

std::string EConvertError::Message(std::string_view quoted)
{
    std::string message;
    message.reserve(kOpening.size() + quoted.size() + kClosing.size());
    message.append(kOpening).append(quoted).append(kClosing);
    return message;
}

std::int32_t StrToInt(std::string_view text)
{
    if (const auto value = Parse(text)) return *value;
    throw EConvertError(text);
}

std::string IntToStr(std::int64_t value)
{
    return std::to_string(value);
}

} // namespace calc
