// Checks calc::StrToInt against a conversion written here from its rules alone,
// so that a shared misreading of the rules cannot hide in both.
#include "calc/convert.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::optional<std::uint32_t> HexValue(char c)
{
    static constexpr std::string_view lower = "0123456789abcdef";
    static constexpr std::string_view upper = "0123456789ABCDEF";
    if (const auto at = lower.find(c); at != std::string_view::npos) return static_cast<std::uint32_t>(at);
    if (const auto at = upper.find(c); at != std::string_view::npos) return static_cast<std::uint32_t>(at);
    return std::nullopt;
}

std::optional<std::int32_t> FromHex(std::string_view digits)
{
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (!HexValue(c)) return std::nullopt;
    const auto first = digits.find_first_not_of('0');
    const auto significant = first == std::string_view::npos ? std::string_view{} : digits.substr(first);
    if (significant.size() > 8) return std::nullopt;
    std::uint32_t pattern = 0;
    for (char c : significant) pattern = pattern * 16 + *HexValue(c);
    return static_cast<std::int32_t>(pattern);
}

std::optional<std::int32_t> FromDecimal(std::string_view digits, bool negative)
{
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto first = digits.find_first_not_of('0');
    const auto significant = first == std::string_view::npos ? std::string_view{} : digits.substr(first);
    // Eleven digits exceed the range whatever they are.
    if (significant.size() > 10) return std::nullopt;
    std::int64_t magnitude = 0;
    for (char c : significant) magnitude = magnitude * 10 + (c - '0');
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> Expected(std::string_view text)
{
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);

    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"})
        if (text.substr(0, prefix.size()) == prefix) return FromHex(text.substr(prefix.size()));
    return FromDecimal(text, negative);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const auto expected = Expected(text);
    try {
        const std::int32_t value = calc::StrToInt(text);
        if (!expected || value != *expected) __builtin_trap();
    } catch (const calc::EConvertError &error) {
        if (expected) __builtin_trap();
        if (error.text() != text) __builtin_trap();
        if (error.message() != "'" + text + "' は整数ではありません") __builtin_trap();
    } catch (...) {
        __builtin_trap();
    }
    return 0;
}
