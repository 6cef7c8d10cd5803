// Checks calc::StrToInt against a conversion and an error message written here
// from their rules alone, so that a shared misreading of the rules cannot hide
// in both, and its UTF-16 form against its UTF-8 form on the same text.
//
// The input is read twice: as UTF-8 bytes, and as UTF-16 units, where a byte
// below 0x80 is one unit and a byte from 0x80 up makes one of the next two
// bytes (big-endian, missing ones as zero), so that every unit, a lone
// surrogate included, can come up while a corpus of plain texts still reads
// as the same texts.
#include "calc/convert.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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

void AppendUtf8(std::string &out, char32_t c)
{
    static constexpr unsigned char lead[] = {0x00, 0xC0, 0xE0, 0xF0};
    const int trailing = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    out += static_cast<char>(lead[trailing] | c >> (6 * trailing));
    for (int shift = 6 * (trailing - 1); shift >= 0; shift -= 6) out += static_cast<char>(0x80 | (c >> shift & 0x3F));
}

std::string Utf8(const std::u32string &characters)
{
    std::string out;
    for (const char32_t c : characters) AppendUtf8(out, c);
    return out;
}

// The characters of well-formed UTF-8, or nothing for any other bytes.
std::optional<std::u32string> DecodeUtf8(std::string_view bytes)
{
    std::u32string characters;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0; // none for a byte that cannot start a character
        if (lead < 0x80) length = 1;
        else if (lead >= 0xC2 && lead < 0xE0) length = 2;
        else if (lead >= 0xE0 && lead < 0xF0) length = 3;
        else if (lead >= 0xF0 && lead < 0xF5) length = 4;
        if (length == 0 || i + length > bytes.size()) return std::nullopt;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = c << 6 | (next & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        characters += c;
        i += length;
    }
    return characters;
}

std::u16string Units(std::string_view data)
{
    std::u16string units;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte < 0x80) {
            units += static_cast<char16_t>(byte);
            continue;
        }
        const auto at = [&](std::size_t k) { return k < data.size() ? static_cast<unsigned char>(data[k]) : 0u; };
        units += static_cast<char16_t>(at(i + 1) << 8 | at(i + 2));
        i += 2;
    }
    return units;
}

// The characters of UTF-16 units, each lone surrogate as U+FFFD.
std::u32string DecodeUtf16(std::u16string_view units)
{
    std::u32string characters;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        const bool high = unit >= 0xD800 && unit < 0xDC00;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            characters += 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00);
        else
            characters += unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit;
    }
    return characters;
}

// What the user is shown for a text that is not an integer: the text whole
// up to 64 UTF-16 units, else the characters that fit in 32 and the count of
// all, its control characters as their symbols.
std::string ExpectedMessage(const std::u32string &characters)
{
    const auto units = [](char32_t c) { return c > 0xFFFF ? 2u : 1u; };
    std::size_t total = 0;
    for (const char32_t c : characters) total += units(c);
    std::u32string shown = characters;
    std::string count;
    if (total > 64) {
        shown.clear();
        std::size_t head = 0;
        for (const char32_t c : characters) {
            head += units(c);
            if (head > 32) break;
            shown += c;
        }
        count = "…(" + std::to_string(characters.size()) + " 文字)";
    }
    std::u32string quote;
    for (const char32_t c : shown) quote += c < 0x20 ? 0x2400 + c : c == 0x7F ? 0x2421 : c;
    return "'" + Utf8(quote) + count + "' は整数ではありません";
}

using Outcome = std::variant<std::int32_t, std::string>; // the value, or the error's message

template <typename Text>
Outcome Convert(Text text)
{
    try {
        return calc::StrToInt(text);
    } catch (const calc::EConvertError &error) {
        return error.message();
    } catch (...) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // As UTF-8: any bytes, and the message checked where they are text.
    const std::string text(reinterpret_cast<const char *>(data), size);
    const auto expected = Expected(text);
    const Outcome outcome = Convert(std::string_view(text));
    if (expected) {
        if (outcome != Outcome(*expected)) __builtin_trap();
    } else {
        if (!std::holds_alternative<std::string>(outcome)) __builtin_trap();
        const auto characters = DecodeUtf8(text);
        if (characters && std::get<std::string>(outcome) != ExpectedMessage(*characters)) __builtin_trap();
    }

    // As UTF-16, as a field holds it, beside its UTF-8 as the window read it.
    const std::u16string units = Units(text);
    const std::u32string characters = DecodeUtf16(units);
    const std::string utf8 = Utf8(characters);
    const Outcome fromUnits = Convert(std::u16string_view(units));
    if (fromUnits != Convert(std::string_view(utf8))) __builtin_trap();
    const auto value = Expected(utf8);
    if (fromUnits != (value ? Outcome(*value) : Outcome(ExpectedMessage(characters)))) __builtin_trap();
    return 0;
}
