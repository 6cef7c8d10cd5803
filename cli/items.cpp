#include "cli/items.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace cli {
namespace {

enum Kind : std::uint8_t { kWord, kBlank, kComma, kNewline, kComment };

constexpr std::array<Kind, 256> MakeKinds()
{
    std::array<Kind, 256> kinds{};
    for (const char c : {' ', '\t', '\r', '\v', '\f'}) kinds[static_cast<unsigned char>(c)] = kBlank;
    kinds[','] = kComma;
    kinds['\n'] = kNewline;
    kinds['#'] = kComment;
    return kinds;
}
constexpr std::array<Kind, 256> kKinds = MakeKinds();

Kind KindOf(char c)
{
    return kKinds[static_cast<unsigned char>(c)];
}

} // namespace

std::size_t ScanItems(std::string_view text, ItemSink &sink, std::size_t firstLine)
{
    std::size_t line = firstLine;
    const char *at = text.data();
    const char *const end = at + text.size();
    const auto wordEnd = [&](const char *p) {
        while (p != end && KindOf(*p) == kWord) ++p;
        return p;
    };
    while (at != end) {
        switch (KindOf(*at)) {
        case kBlank:
        case kComma: ++at; continue;
        case kNewline:
            ++line;
            ++at;
            continue;
        case kComment: {
            const void *newline = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
            at = newline ? static_cast<const char *>(newline) : end;
            continue;
        }
        case kWord: break;
        }
        const char *start = at;
        at = wordEnd(at);
        // A dash at the end of this word or the start of the next, blanks
        // between, joins the next word to it.
        for (;;) {
            const char *next = at;
            while (next != end && KindOf(*next) == kBlank) ++next;
            if (next == at || next == end || KindOf(*next) != kWord) break;
            if (at[-1] != '-' && *next != '-') break;
            at = wordEnd(next);
        }
        sink.Item(std::string_view(start, static_cast<std::size_t>(at - start)), line);
    }
    return line;
}

int ReadItems(int fd, ItemSink &sink)
{
    std::size_t size = std::size_t{1} << 17;
    std::unique_ptr<char[]> buffer(new char[size]);
    std::size_t held = 0; // bytes of an unfinished line at the buffer's start
    std::size_t line = 1;
    for (;;) {
        if (held == size) {
            // One line longer than the buffer: it grows to hold it.
            std::unique_ptr<char[]> larger(new char[size * 2]);
            std::memcpy(larger.get(), buffer.get(), held);
            buffer = std::move(larger);
            size *= 2;
        }
        const ssize_t n = read(fd, buffer.get() + held, size - held);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) {
            ScanItems(std::string_view(buffer.get(), held), sink, line);
            return 0;
        }
        const std::size_t filled = held + static_cast<std::size_t>(n);
        // Whole lines now; the last, unfinished one waits for the next read.
        const char *last = static_cast<const char *>(memrchr(buffer.get() + held, '\n', static_cast<std::size_t>(n)));
        if (!last) {
            held = filled;
            continue;
        }
        const auto whole = static_cast<std::size_t>(last - buffer.get()) + 1;
        line = ScanItems(std::string_view(buffer.get(), whole), sink, line);
        held = filled - whole;
        std::memmove(buffer.get(), buffer.get() + whole, held);
    }
}

} // namespace cli
