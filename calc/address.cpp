#include "calc/address.h"

#include "ip/address.h"

#include <algorithm>

namespace calc {
namespace {

constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// One to `maxDigits` decimal digits at the front of `text`, consumed.
std::optional<int> TakeNumber(std::string_view &text, std::size_t maxDigits)
{
    std::size_t digits = 0;
    int value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        if (++digits > maxDigits) return std::nullopt;
        value = value * 10 + (text[digits - 1] - '0');
    }
    if (digits == 0) return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

// A.B.C.D at the front of `text`, consumed.
std::optional<Octets> TakeOctets(std::string_view &text)
{
    Octets octets{};
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) {
            if (!text.starts_with('.')) return std::nullopt;
            text.remove_prefix(1);
        }
        const auto value = TakeNumber(text, 3);
        if (!value || *value > 255) return std::nullopt;
        octets[i] = static_cast<std::uint8_t>(*value);
    }
    return octets;
}

std::optional<Octets> TakeMask(std::string_view &text)
{
    // "/22" and "/255.255.252.0" differ only after the first number.
    const auto dotted = text.find('.');
    if (dotted == std::string_view::npos) {
        const auto length = TakeNumber(text, 2);
        if (!length || *length > 32) return std::nullopt;
        return PrefixMask(*length);
    }
    return TakeOctets(text);
}

std::string OctetsText(const Octets &octets)
{
    std::uint32_t value = 0;
    for (const std::uint8_t octet : octets) value = value << 8 | octet;
    return ip::Format(ip::Address{ip::Family::V4, value});
}

// No whole address has more characters besides its blanks than
// "255.255.255.255/255.255.255.255".
constexpr int kLongestAddress = 31;

} // namespace

bool MayBeAddress(std::u16string_view text)
{
    int characters = 0;
    for (const char16_t c : text) {
        if (c == u' ' || c == u'\t') continue;
        if (++characters > kLongestAddress) return false;
        if (!(c >= u'0' && c <= u'9') && c != u'.' && c != u'/') return false;
    }
    return characters > 0;
}

std::optional<ParsedAddress> ParseAddress(std::string_view text)
{
    text = Trimmed(text);
    ParsedAddress parsed;
    const auto address = TakeOctets(text);
    if (!address) return std::nullopt;
    parsed.address = *address;
    if (text.empty()) return parsed;

    if (text.starts_with('/')) {
        text.remove_prefix(1);
        parsed.mask = TakeMask(text);
    } else if (IsBlank(text.front())) {
        text = Trimmed(text);
        parsed.mask = TakeOctets(text);
    }
    if (!parsed.mask || !text.empty()) return std::nullopt;
    return parsed;
}

std::string FormatAddress(const ParsedAddress &parsed)
{
    std::string text = OctetsText(parsed.address);
    if (parsed.mask) text.append("/").append(OctetsText(*parsed.mask));
    return text;
}

Octets PrefixMask(int length)
{
    const std::uint32_t bits = length <= 0 ? 0 : ~std::uint32_t{0} << (32 - std::min(length, 32));
    return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

void WriteOctets(AddressSheet &sheet, InputRow row, const Octets &octets)
{
    const auto first = static_cast<int>(row == InputRow::Address ? Field::AddressOctet1 : Field::MaskOctet1);
    for (std::size_t i = 0; i < octets.size(); ++i)
        sheet.WriteField(static_cast<Field>(first + static_cast<int>(i)), std::to_string(octets[i]));
}

void WriteInputs(AddressSheet &sheet, const ParsedAddress &parsed)
{
    WriteOctets(sheet, InputRow::Address, parsed.address);
    if (parsed.mask) WriteOctets(sheet, InputRow::Mask, *parsed.mask);
}

} // namespace calc
