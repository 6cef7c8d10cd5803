// UTF-8 a character at a time: the core's texts are UTF-8 throughout.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

// Whether the byte goes on with a character rather than starting one.
constexpr bool IsContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The bytes of the character that `lead` starts, as the lead byte says: 1 to 4.
constexpr std::size_t SequenceLength(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    return byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
}

struct Decoded {
    char32_t character;
    std::size_t length; // bytes, at least 1, never past the text's end
};

// The character starting at `at` (< text.size()), from as many of its bytes as
// the text holds. Not a validator: a stray byte decodes as itself.
Decoded DecodeAt(std::string_view text, std::size_t at);

// Appends the character's UTF-8 bytes.
void AppendUtf8(std::string &out, char32_t character);

// Columns a UTF-8 text takes in a terminal: East Asian wide and full-width
// characters take two, every other character one.
std::size_t DisplayWidth(std::string_view text);

} // namespace calc
