// What the window's input fields make of the text typed or pasted into them,
// as UTF-16, the form in which a field holds its text.
#pragma once

#include <cstddef>
#include <string_view>

namespace calc {

// Whether the character takes one byte in Shift-JIS: ASCII, the half-width
// katakana, and the yen sign and overline that Shift-JIS has in place of
// ASCII's backslash and tilde.
constexpr bool IsSingleByteInShiftJis(char32_t c)
{
    return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) || c == 0xA5 || c == 0x203E;
}

// The text's length in Shift-JIS bytes, which is what a field counts to know
// it is full: two for every character not single-byte, a surrogate pair and
// a lone surrogate included.
std::size_t ShiftJisLength(std::u16string_view text);

// The text without the spaces, tabs and line breaks at both its ends: a value
// copied from a terminal or a spreadsheet cell brings its line break along,
// which in a one-line field would hide and still fail the calculation.
std::u16string_view WithoutOuterBlanks(std::u16string_view text);

} // namespace calc
