// Octet bit strings: eight characters "0"/"1", most significant bit first.
//
// Every operation that returns a bit string returns exactly 8 characters.
// Positions past the end of a shorter text count as characters other than "1";
// nothing past the end of a text is ever read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace calc {

// Weight of each bit-string position, most significant first.
inline constexpr std::array<std::int32_t, 8> BitWeights{128, 64, 32, 16, 8, 4, 2, 1};

// The bit string of an octet's value: 256 or more counts as 255, every
// negative value gives 00000000.
std::string DecToBin(std::int32_t value);

// The sum of each of the first 8 characters' digit value times its weight.
// Throws EConvertError, naming the character, for anything but a digit
// (a missing position counts as the empty text).
std::int32_t BinToDec(std::string_view bits);

// "0" where the input has "1", "1" for any other character.
std::string BinNot(std::string_view bits);

// "1" where both texts have "1".
std::string BinAnd(std::string_view first, std::string_view second);

// "1" where either text has "1".
std::string BinOr(std::string_view first, std::string_view second);

} // namespace calc
