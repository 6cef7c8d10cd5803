#include "calc/bitstring.h"

#include "calc/convert.h"
#include "calc/utf8.h"

namespace calc {
namespace {

constexpr std::size_t kBits = BitWeights.size();

bool IsSet(std::string_view bits, std::size_t position)
{
    return position < bits.size() && bits[position] == '1';
}

// The character starting at `position`, whole even where it is a multi-byte
// UTF-8 sequence, so that an error message quoting it stays valid text.
std::string_view CharacterAt(std::string_view text, std::size_t position)
{
    if (position >= text.size()) return {};
    return text.substr(position, SequenceLength(text[position]));
}

template <typename Bit>
std::string MakeBits(Bit bit)
{
    std::string result(kBits, '0');
    for (std::size_t i = 0; i < kBits; ++i)
        if (bit(i)) result[i] = '1';
    return result;
}

} // namespace

std::string DecToBin(std::int32_t value)
{
    if (value >= 256) value = 255;
    // Negative values stay all zeros: their remainders are never 1.
    return MakeBits([value](std::size_t i) {
        return value > 0 && (value >> (kBits - 1 - i) & 1) != 0;
    });
}

std::int32_t BinToDec(std::string_view bits)
{
    std::uint32_t sum = 0; // wraps like the signed 32-bit sum it stands for
    for (std::size_t i = 0; i < kBits; ++i) {
        const char c = i < bits.size() ? bits[i] : '\0';
        // A lone character converts only if it is a digit; let the conversion
        // raise its error for anything else.
        const auto digit = c >= '0' && c <= '9' ? static_cast<std::uint32_t>(c - '0')
                                                : static_cast<std::uint32_t>(StrToInt(CharacterAt(bits, i)));
        sum += digit * static_cast<std::uint32_t>(BitWeights[i]);
    }
    return static_cast<std::int32_t>(sum);
}

std::string BinNot(std::string_view bits)
{
    return MakeBits([bits](std::size_t i) { return !IsSet(bits, i); });
}

std::string BinAnd(std::string_view first, std::string_view second)
{
    return MakeBits([=](std::size_t i) { return IsSet(first, i) && IsSet(second, i); });
}

std::string BinOr(std::string_view first, std::string_view second)
{
    return MakeBits([=](std::size_t i) { return IsSet(first, i) || IsSet(second, i); });
}

} // namespace calc
