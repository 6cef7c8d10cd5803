// Integer text conversion with the program's exact syntax and error message.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace calc {

// Raised for a text that is not an integer. what() is the message the user
// sees: "'<text>' は整数ではありません", UTF-8, quoting the whole text.
class EConvertError : public std::exception {
public:
    explicit EConvertError(std::string_view text);

    const char *what() const noexcept override { return message_.c_str(); }
    // The whole message; unlike what(), not cut short by a NUL in the text.
    const std::string &message() const noexcept { return message_; }

    // The text that failed to convert, exactly as it was given. It is read
    // out of the message, so that a long text is held only once.
    std::string_view text() const noexcept;

    // The message for any quoted text, so that a shortened quote keeps the form.
    static std::string Message(std::string_view quoted);

private:
    std::string message_;
};

// Leading blanks (0x20 only), one optional sign, then either a decimal number
// in the signed 32-bit range or a hex number after "$", "x", "X", "0x" or "0X"
// with at most 8 significant digits taken as a 32-bit pattern (a sign before a
// hex number has no effect). Anything else throws EConvertError.
std::int32_t StrToInt(std::string_view text);

// Plain decimal text: "-" for negatives, no leading zeros, no separators.
std::string IntToStr(std::int64_t value);

} // namespace calc
