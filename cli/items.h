// The items of a set as they are written on the command line and in files:
// separated by blanks, commas or line breaks, "#" starting a comment to the
// end of its line. A dash with blanks around it ("10.0.0.1 - 10.0.0.9")
// joins the words beside it into one range.
#pragma once

#include <cstddef>
#include <string_view>
#include <sys/types.h>

namespace cli {

class ItemSink {
public:
    // An item's text as written, and its line: 1 for the first line of a
    // text (an argument has one).
    virtual void Item(std::string_view text, std::size_t line) = 0;
    // A line of the input longer than kLongestLine (cli/lines.h), skipped.
    virtual void Overlong(std::size_t line) = 0;

protected:
    ~ItemSink() = default;
};

// Passes each item of the text to the sink, lines counted from `firstLine`;
// returns the line the text ends on.
std::size_t ScanItems(std::string_view text, ItemSink &sink, std::size_t firstLine = 1);

// Reads the file descriptor to its end as ReadLines does, passing each item
// with its line; an item is never split. Returns 0, or the errno of a
// failed read.
int ReadItems(int fd, ItemSink &sink);

// The items of the bytes `from` to `to` of a regular file whose input
// starts at `start`, as ReadLinesAt reads them.
int ReadItemsAt(int fd, off_t from, off_t to, off_t start, ItemSink &sink);

} // namespace cli
