// Integer text conversion with the program's exact syntax and error message.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace calc {

// Raised for a text that is not an integer. what() is the message the user
// sees, UTF-8: "'<quote>' は整数ではありません". The quote is the text itself
// where it has at most 64 UTF-16 units (as a field counts its text), else its
// head of at most 32 units, never half a character, then "…(N 文字)" with N
// its number of characters: a megabyte pasted into a field would otherwise
// make the message take seconds to show and be unreadable. Control
// characters in the quote show as their symbols (VisibleControls), so that
// the message stays on one line.
class EConvertError : public std::exception {
public:
    // For a UTF-8 text.
    explicit EConvertError(std::string_view text);
    // For a UTF-16 text, such as a field's; a lone surrogate in it is quoted
    // as U+FFFD, the replacement character.
    explicit EConvertError(std::u16string_view text);

    const char *what() const noexcept override { return message_.c_str(); }
    const std::string &message() const noexcept { return message_; }

private:
    std::string message_;
};

// Leading blanks (0x20 only), one optional sign, then either a decimal number
// in the signed 32-bit range or a hex number after "$", "x", "X", "0x" or "0X"
// with at most 8 significant digits taken as a 32-bit pattern (a sign before a
// hex number has no effect). Anything else throws EConvertError.
std::int32_t StrToInt(std::string_view text);
// The same for a UTF-16 text, read where it stands: of a long text only the
// head that the error quotes becomes UTF-8, and its characters are counted
// in place.
std::int32_t StrToInt(std::u16string_view text);

// Plain decimal text: "-" for negatives, no leading zeros, no separators.
std::string IntToStr(std::int64_t value);

} // namespace calc
