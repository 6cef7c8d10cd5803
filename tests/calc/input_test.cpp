#include "calc/input.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

std::string Shown(std::u16string_view text)
{
    std::string shown;
    for (const char16_t unit : text) shown += unit < 0x80 ? std::string(1, static_cast<char>(unit)) : "<" + std::to_string(unit) + ">";
    return shown;
}

TEST(IsSingleByteInShiftJis, AsciiHalfWidthKatakanaYenAndOverline)
{
    struct Case {
        char32_t character;
        bool single;
    };
    const Case cases[] = {
        {U'\0', true}, {U'7', true}, {U'~', true}, {0x7F, true},
        {0x80, false}, {0xA4, false}, {0xA5, true}, {0xA6, false},  // ¥
        {0x203D, false}, {0x203E, true}, {0x203F, false},          // ‾
        {0xFF60, false}, {0xFF61, true}, {0xFF71, true}, {0xFF9F, true}, {0xFFA0, false}, // ｡ to ﾟ
        {0x3042, false}, {0xFF11, false}, {0x1F642, false},
    };
    for (const auto &[character, single] : cases)
        EXPECT_EQ(calc::IsSingleByteInShiftJis(character), single) << std::hex << static_cast<unsigned>(character);
}

TEST(ShiftJisLength, TwoBytesForEveryOtherCharacter)
{
    struct Case {
        std::u16string text;
        std::size_t bytes;
    };
    const Case cases[] = {
        {u"", 0},
        {u"192", 3},
        {u"ｱｲｳ", 3},
        {u"¥‾", 2},
        {u"１", 2},        // full-width digit
        {u"あい", 4},
        {u"1あ", 3},
        {u"🙂", 2},        // one character, not its two units
        {u"a🙂b", 4},
        {std::u16string(1, char16_t{0xD800}), 2}, // a lone high surrogate
        {std::u16string(1, char16_t{0xD800}) + u"1", 3}, // one before a digit
        {std::u16string(1, char16_t{0xDC00}) + u"1", 3}, // a lone low one
        {std::u16string{char16_t{0xDC00}, char16_t{0xD800}}, 4}, // in the wrong order: two
    };
    for (const auto &[text, bytes] : cases) EXPECT_EQ(calc::ShiftJisLength(text), bytes) << Shown(text);
}

TEST(WithoutOuterBlanks, SpacesTabsAndLineBreaksAtBothEnds)
{
    struct Case {
        std::u16string text;
        std::u16string trimmed;
    };
    const Case cases[] = {
        {u"", u""},
        {u"10", u"10"},
        {u" 10 ", u"10"},
        {u"\t\r\n10\r\n", u"10"},
        {u"\n", u""},
        {u" \t\r\n ", u""},
        {u"1 0", u"1 0"},             // blanks inside stay
        {u"\n1\t0\n", u"1\t0"},
        {u"\u00A010\u3000", u"\u00A010\u3000"}, // no-break and ideographic spaces are not blanks here
        {u"\v10\f", u"\v10\f"},
    };
    for (const auto &[text, trimmed] : cases) EXPECT_EQ(calc::WithoutOuterBlanks(text), trimmed) << Shown(text);
}

} // namespace
