// Text shown on one line: in a report line, a message or a box.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

// The UTF-8 text with each control character (C0 and DEL) replaced by its
// visible symbol from the U+2400 block, so that a pasted line break or tab
// neither breaks the line nor hides.
std::string VisibleControls(std::string_view utf8);

// Whether a character takes two columns in a terminal: East Asian wide and
// full-width characters.
bool IsWide(char32_t c);

// The character that starts at `at` in the UTF-8 text and its length in
// bytes (a cut-off sequence is what is left of it).
struct Decoded {
    char32_t c;
    std::size_t length;
};
Decoded DecodeAt(std::string_view utf8, std::size_t at);

// Columns the UTF-8 text takes in a terminal.
std::size_t DisplayWidth(std::string_view utf8);

} // namespace calc
