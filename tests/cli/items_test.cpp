#include "cli/items.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

// The items as "line:text|…".
class Collected : public cli::ItemSink {
public:
    void Item(std::string_view text, std::size_t line) override
    {
        items += std::to_string(line) + ":" + std::string(text) + "|";
    }
    std::string items;
};

std::string Scan(std::string_view text)
{
    Collected c;
    cli::ScanItems(text, c);
    return c.items;
}

TEST(ItemsTest, SeparatorsCommentsAndRanges)
{
    const struct {
        std::string_view text;
        std::string_view items;
    } cases[] = {
        {"", ""},
        {"  \t,, \n", ""},
        {"10.0.0.0/8", "1:10.0.0.0/8|"},
        {"a,b c\td\ne", "1:a|1:b|1:c|1:d|2:e|"},
        {"a # b c\n# d\ne#f\n", "1:a|3:e|"},
        {"a\r\nb\r\n", "1:a|2:b|"},
        // A dash among blanks joins its neighbours into one range, within a line.
        {"10.0.0.1 - 10.0.0.9 x", "1:10.0.0.1 - 10.0.0.9|1:x|"},
        {"10.0.0.1 -10.0.0.9", "1:10.0.0.1 -10.0.0.9|"},
        {"10.0.0.1- 10.0.0.9", "1:10.0.0.1- 10.0.0.9|"},
        {"10.0.0.1 -\n10.0.0.9", "1:10.0.0.1 -|2:10.0.0.9|"},
        {"10.0.0.1 -, 10.0.0.9", "1:10.0.0.1 -|1:10.0.0.9|"},
        {"a-b", "1:a-b|"},
    };
    for (const auto &c : cases) EXPECT_EQ(Scan(c.text), c.items) << c.text;
}

// Read a buffer at a time, an item is never cut and lines count on; a line
// longer than the buffer is read whole.
TEST(ItemsTest, ReadsAcrossBuffers)
{
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += "10." + std::to_string(i % 256) + ".0." + std::to_string(i / 256) + "/32" + (i % 3 ? "\n" : ", ");
    const std::string longLine(300000, 'x');
    text += longLine + "\nlast";
    Collected direct;
    cli::ScanItems(text, direct);
    ASSERT_NE(direct.items.find(":" + longLine + "|"), std::string::npos);

    std::FILE *file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    Collected read;
    EXPECT_EQ(cli::ReadItems(fileno(file), read), 0);
    std::fclose(file);
    EXPECT_EQ(read.items, direct.items);
}

} // namespace
