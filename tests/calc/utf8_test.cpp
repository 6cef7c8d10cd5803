#include "calc/utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

struct Character {
    std::string utf8;
    char32_t character;
};

// One of each length, and each length's first and last character.
const Character kCharacters[] = {
    {"A", U'A'}, {std::string(1, '\0'), 0}, {"\x7F", 0x7F},
    {"\xC2\x80", 0x80}, {"é", 0xE9}, {"\xDF\xBF", 0x7FF},
    {"\xE0\xA0\x80", 0x800}, {"あ", 0x3042}, {"␀", 0x2400}, {"\xEF\xBF\xBF", 0xFFFF},
    {"\xF0\x90\x80\x80", 0x10000}, {"😀", 0x1F600}, {"\xF4\x8F\xBF\xBF", 0x10FFFF},
};

TEST(Utf8, DecodesEachCharacterWhole)
{
    for (const auto &[utf8, character] : kCharacters) {
        const std::string text = "x" + utf8 + "y";
        const calc::Decoded decoded = calc::DecodeAt(text, 1);
        EXPECT_EQ(decoded.character, character) << utf8;
        EXPECT_EQ(decoded.length, utf8.size()) << utf8;
        EXPECT_EQ(calc::SequenceLength(text[1]), utf8.size()) << utf8;
    }
}

TEST(Utf8, EncodesEachCharacter)
{
    for (const auto &[utf8, character] : kCharacters) {
        std::string out = "x";
        calc::AppendUtf8(out, character);
        EXPECT_EQ(out, "x" + utf8) << utf8;
    }
}

TEST(Utf8, ContinuationBytes)
{
    const std::string_view text = "a\xC3\xA9\xE3\x81\x82";
    const bool continues[] = {false, false, true, false, true, true};
    for (std::size_t i = 0; i < text.size(); ++i) EXPECT_EQ(calc::IsContinuation(text[i]), continues[i]) << i;
}

TEST(Utf8, CutCharacterStopsAtTheEnd)
{
    EXPECT_EQ(calc::DecodeAt("\xE3\x81", 0).length, 2u);
    EXPECT_EQ(calc::DecodeAt("a\xF0", 1).length, 1u);
    EXPECT_EQ(calc::SequenceLength('\xF0'), 4u);
}

struct Width {
    std::string text;
    std::size_t columns;
};

TEST(DisplayWidth, WideCharactersTakeTwoColumns)
{
    const Width cases[] = {
        {"", 0},
        {"IP", 2},
        {"IPアドレス", 10},
        {"サブネットマスク(10進数)", 24},
        {"ｱｲ", 2},         // half-width katakana
        {"ＡＢ", 4},        // full-width Latin
        {"한", 2},          // Hangul syllable
        {"ᄀ", 2},          // Hangul jamo, the first wide block
        {"é…", 2},
        {"\xF0\xA0\x80\x80", 2}, // U+20000, the supplementary ideographs
        {"😀", 1},
        {"\xE3\x81", 1},    // a cut character still takes its column
    };
    for (const auto &[text, columns] : cases) EXPECT_EQ(calc::DisplayWidth(text), columns) << text;
}

} // namespace
