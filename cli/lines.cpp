#include "cli/lines.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace cli {

int ReadLines(int fd, LineSink &sink)
{
    // A line and its line break fill the buffer at most, so that a buffer
    // filled without one holds the head of a line too long.
    constexpr std::size_t kSize = kLongestLine + 1;
    const std::unique_ptr<char[]> buffer(new char[kSize]);
    std::size_t held = 0; // bytes of an unfinished line at the buffer's start
    std::size_t line = 1;
    bool skipping = false; // within a line too long, up to its line break
    for (;;) {
        const ssize_t n = read(fd, buffer.get() + held, kSize - held);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) {
            if (held > 0) sink.Lines(std::string_view(buffer.get(), held), line);
            return 0;
        }
        std::size_t start = 0;
        const std::size_t filled = held + static_cast<std::size_t>(n);
        if (skipping) {
            const void *newline = std::memchr(buffer.get(), '\n', filled);
            if (!newline) {
                held = 0;
                continue;
            }
            skipping = false;
            ++line;
            start = static_cast<std::size_t>(static_cast<const char *>(newline) - buffer.get()) + 1;
        }
        // Whole lines now; the last, unfinished one waits for the next read.
        const char *last = static_cast<const char *>(
            memrchr(buffer.get() + start, '\n', filled - start));
        if (last) {
            const auto whole = static_cast<std::size_t>(last - buffer.get()) + 1;
            line = sink.Lines(std::string_view(buffer.get() + start, whole - start), line);
            if (line == 0) return 0;
            start = whole;
        }
        held = filled - start;
        if (held == kSize) {
            sink.Overlong(line);
            skipping = true;
            held = 0;
            continue;
        }
        std::memmove(buffer.get(), buffer.get() + start, held);
    }
}

std::string OverlongSaying()
{
    return "行が長すぎます（改行を除いて " + std::to_string(kLongestLine) + " バイトまで）。";
}

} // namespace cli
