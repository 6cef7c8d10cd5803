// Lines of text read from a file descriptor in the memory of one buffer,
// for forms that stream: each line is handled as soon as it has come.
#pragma once

#include <cstddef>
#include <string_view>

namespace cli {

// The longest line read; a longer one is reported by its number and
// skipped, so that memory stays that of one buffer whatever the input.
inline constexpr std::size_t kLongestLine = std::size_t{1} << 20;

class LineSink {
public:
    // A line without its line break ("\r" kept), numbered from 1, its text
    // valid until Consumed is called; false stops the reading.
    virtual bool Line(std::string_view text, std::size_t number) = 0;
    // A line longer than kLongestLine, which is skipped.
    virtual void Overlong(std::size_t number) = 0;
    // The texts of the lines passed so far are about to be overwritten: a
    // sink that kept them is done with them now.
    virtual void Consumed() {}
    // Nothing more has come yet: the next read waits for it.
    virtual void Waiting() {}

protected:
    ~LineSink() = default;
};

// Reads the file descriptor to its end (or until the sink stops it),
// passing each line. Returns 0, or the errno of a failed read.
int ReadLines(int fd, LineSink &sink);

} // namespace cli
