#include "cli/lines.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace cli {

int ReadLines(int fd, LineSink &sink)
{
    // Room for the longest line and its line break; the rest of a read that
    // ends inside a line moves to the front and waits for the next.
    constexpr std::size_t kSize = kLongestLine + 1;
    const std::unique_ptr<char[]> buffer(new char[kSize]);
    char *const data = buffer.get();
    std::size_t held = 0;
    std::size_t number = 0;
    bool skipping = false; // inside a line too long, already reported
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 0) == 0) sink.Waiting();
        const ssize_t got = read(fd, data + held, kSize - held);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) {
            if (held > 0) sink.Line(std::string_view(data, held), ++number);
            sink.Consumed();
            return 0;
        }
        const std::size_t filled = held + static_cast<std::size_t>(got);
        std::size_t start = 0;
        for (std::size_t at = held;;) {
            const void *found = std::memchr(data + at, '\n', filled - at);
            if (!found) break;
            const auto newline = static_cast<std::size_t>(static_cast<const char *>(found) - data);
            if (skipping) skipping = false;
            else if (!sink.Line(std::string_view(data + start, newline - start), ++number)) return 0;
            start = at = newline + 1;
        }
        sink.Consumed();
        if (skipping) start = filled;
        held = filled - start;
        if (held == kSize) {
            sink.Overlong(++number);
            skipping = true;
            held = 0;
        } else if (start > 0) {
            std::memmove(data, data + start, held);
        }
    }
}

} // namespace cli
