#include "calc/convert.h"
#include "tests/support/convert_error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

namespace {

using calc::StrToInt;

struct Accepted {
    std::string text;
    std::int32_t value;
    friend void PrintTo(const Accepted &a, std::ostream *os) { *os << '"' << a.text << '"'; }
};

class StrToIntAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(StrToIntAccepts, Value)
{
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntAccepts, testing::Values(
    Accepted{"0", 0}, Accepted{"7", 7}, Accepted{"+7", 7}, Accepted{"-0", 0},
    Accepted{"007", 7}, Accepted{"   42", 42}, Accepted{"-5", -5},
    Accepted{std::string(20, '0') + "1", 1},
    Accepted{"2147483647", 2147483647}, Accepted{"-2147483648", INT32_MIN},
    Accepted{"$10", 16}, Accepted{"x10", 16}, Accepted{"X10", 16},
    Accepted{"0x10", 16}, Accepted{"0X1f", 31}, Accepted{"$ff", 255},
    Accepted{"-$10", 16}, Accepted{"+0x10", 16}, Accepted{" $7fffffff", INT32_MAX},
    Accepted{"$FFFFFFFF", -1}, Accepted{"$80000000", INT32_MIN},
    Accepted{"$000000001", 1}, Accepted{"$00000000FFFFFFFF", -1}));

class StrToIntRejects : public testing::TestWithParam<std::string> {};

TEST_P(StrToIntRejects, WithMessageQuotingTheText)
{
    const std::string &text = GetParam();
    EXPECT_TRUE(testsupport::ThrowsConvertError([&] { StrToInt(text); }, text));
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntRejects, testing::Values(
    "", " ", "   ", "+", "-", "$", "x", "0x", "- 7", "+-7", "--7", "7 ", "7a",
    "1.5", "1,000", "2147483648", "-2147483649", "99999999999",
    "$100000000", "$fg", "0x 1", "$-1", "１２３"));

template <typename Char>
std::basic_string<Char> Repeat(std::basic_string_view<Char> text, std::size_t times)
{
    std::basic_string<Char> out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

std::u16string Repeat(std::u16string_view text, std::size_t times) { return Repeat<char16_t>(text, times); }
std::string Repeat(std::string_view text, std::size_t times) { return Repeat<char>(text, times); }

// One text as a field holds it, in UTF-16, and as a table sheet holds it, in
// UTF-8 (a lone surrogate there as U+FFFD, as the window read it): both read
// to the same value or fail with the same message.
struct BothForms {
    const char *name;
    std::u16string utf16;
    std::string utf8;
    std::variant<std::int32_t, std::string> outcome; // the value, or the quote in the message
    friend void PrintTo(const BothForms &c, std::ostream *os) { *os << c.name; }
};

std::variant<std::int32_t, std::string> Outcome(auto text)
{
    try {
        return StrToInt(text);
    } catch (const calc::EConvertError &error) {
        return error.message();
    }
}

class StrToIntInBothForms : public testing::TestWithParam<BothForms> {};

TEST_P(StrToIntInBothForms, GiveTheSameValueOrMessage)
{
    const auto &c = GetParam();
    auto expected = c.outcome;
    if (auto *quote = std::get_if<std::string>(&expected)) *quote = "'" + *quote + "' は整数ではありません";
    EXPECT_EQ(Outcome(std::u16string_view(c.utf16)), expected) << "UTF-16";
    EXPECT_EQ(Outcome(std::string_view(c.utf8)), expected) << "UTF-8";
}

const std::string kReplacement = "\uFFFD";

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntInBothForms, testing::Values(
    BothForms{"hex", u"  -0x1F", "  -0x1F", 31},
    BothForms{"long run of zeros", Repeat(u"0", 100) + u"7", Repeat("0", 100) + "7", 7},
    BothForms{"short", u"25a", "25a", "25a"},
    BothForms{"empty", u"", "", ""},
    BothForms{"exactly 64 units", Repeat(u"9", 64), Repeat("9", 64), Repeat("9", 64)},
    BothForms{"65 units", Repeat(u"9", 65), Repeat("9", 65), Repeat("9", 32) + "…(65 文字)"},
    BothForms{"64 units in pairs", Repeat(u"🙂", 32), Repeat("🙂", 32), Repeat("🙂", 32)},
    BothForms{"pair across the cut", Repeat(u"a", 31) + Repeat(u"🙂", 20), Repeat("a", 31) + Repeat("🙂", 20),
              Repeat("a", 31) + "…(51 文字)"},
    BothForms{"pairs only", Repeat(u"🙂", 40), Repeat("🙂", 40), Repeat("🙂", 16) + "…(40 文字)"},
    BothForms{"kanji", Repeat(u"漢", 65), Repeat("漢", 65), Repeat("漢", 32) + "…(65 文字)"},
    BothForms{"pair before the cut", Repeat(u"a", 30) + Repeat(u"🙂", 20), Repeat("a", 30) + Repeat("🙂", 20),
              Repeat("a", 30) + "🙂…(50 文字)"},
    BothForms{"tab before", u"\t7", "\t7", "␉7"},
    BothForms{"tab after", u"7\t", "7\t", "7␉"},
    BothForms{"NUL", std::u16string(u"1\0002", 3), std::string("1\0002", 3), "1␀2"},
    BothForms{"line breaks, escape, unit separator, delete", u"\r\n\x1b\x1f\x7f", "\r\n\x1b\x1f\x7f", "␍␊␛␟␡"},
    BothForms{"no-break space", u"\u00A0", "\u00A0", "\u00A0"},
    BothForms{"controls in a shortened quote", Repeat(u"\t", 70), Repeat("\t", 70), Repeat("␉", 32) + "…(70 文字)"},
    BothForms{"lone surrogates", u"\xDC00" u"1" u"\xD800", kReplacement + "1" + kReplacement,
              kReplacement + "1" + kReplacement},
    BothForms{"lone surrogate at the cut", Repeat(u"a", 31) + u"\xD800" + Repeat(u"b", 40),
              Repeat("a", 31) + kReplacement + Repeat("b", 40), Repeat("a", 31) + kReplacement + "…(72 文字)"},
    BothForms{"lone low surrogate after a pair", u"🙂\xDC00" + Repeat(u"a", 70), "🙂" + kReplacement + Repeat("a", 70),
              "🙂" + kReplacement + Repeat("a", 29) + "…(72 文字)"},
    BothForms{"lone surrogate ending a long text", Repeat(u"7", 100) + u"\xD800", Repeat("7", 100) + kReplacement,
              Repeat("7", 32) + "…(101 文字)"},
    BothForms{"pairs across every block", u"a" + Repeat(u"🙂", 1000) + u"漢漢漢", "a" + Repeat("🙂", 1000) + "漢漢漢",
              "a" + Repeat("🙂", 15) + "…(1004 文字)"},
    BothForms{"a megabyte", Repeat(u"7", 1 << 20), Repeat("7", 1 << 20), Repeat("7", 32) + "…(1048576 文字)"}));

TEST(IntToStr, PlainDecimal)
{
    EXPECT_EQ(calc::IntToStr(0), "0");
    EXPECT_EQ(calc::IntToStr(-46), "-46");
    EXPECT_EQ(calc::IntToStr(4294967294), "4294967294");
}

} // namespace
